#pragma once

#include "platform/engine/Behaviour.h"

struct WeaponItem;

namespace platform::engine::ui {
class Button;
class Image;
class Text;
}  // namespace platform::engine::ui

// The older settlement panel of the battle material, built from the engine's own interface
// elements. Enabled, it marks the battle as ended and offers a trial weapon on its own trial
// panel; its double-coins button asks the battle controller to double the reward.
class UIFinish : public platform::engine::Behaviour {
public:
    static constexpr const char* kTypeName = "UIFinish";

    platform::engine::GameObject* tryWeaponPanel = nullptr;
    platform::engine::ui::Image* tryWeaponIcon = nullptr;
    platform::engine::ui::Text* tryWeaponName = nullptr;
    // Shown when the offered weapon is already granted.
    platform::engine::GameObject* tryWeaponGranted = nullptr;
    platform::engine::ui::Button* doubleBtn = nullptr;
    WeaponItem* _weaponItem = nullptr;

    void Awake() override;
    void OnEnable() override;

    void OnClickDouble();

private:
    void FindParts();
    void ChooseTrialWeapon();
    bool wired_ = false;
};
