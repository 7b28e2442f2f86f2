#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"

struct WeaponItem;
class InputControl;

namespace platform::engine::ui {
class Button;
class Image;
class Text;
}  // namespace platform::engine::ui
namespace platform::fpskit {
class FPSPlayer;
class WeaponList;
}  // namespace platform::fpskit

// One entry of the in-battle weapon chooser: a catalogue item with its picture and name, in
// white when it can be used now; pressing it takes the grenade, uses a kit or switches weapon.
class WeaponChooseItemInGame : public platform::engine::Behaviour {
public:
    static constexpr float kHealthToAdd = 35.0f;

    platform::engine::ui::Image* _weaponIconImg = nullptr;
    platform::engine::ui::Text* _weaponNameTxt = nullptr;
    platform::engine::ui::Button* _equipBtn = nullptr;
    platform::engine::Color _unOwnedColor{0.45f, 0.45f, 0.45f, 1.0f};
    bool _isOwnedWeapon = false;
    WeaponItem* _currentItem = nullptr;

    platform::fpskit::WeaponList* PlayerWeaponsComponent = nullptr;
    platform::fpskit::FPSPlayer* FPSPlayerComponent = nullptr;
    InputControl* InputComponent = nullptr;

    void Awake() override;
    void Start() override;

    void InitInfo(WeaponItem& item);
    void OnClickEquipBuy(bool isBought);

private:
    void FindParts();
    bool wired_ = false;
};
