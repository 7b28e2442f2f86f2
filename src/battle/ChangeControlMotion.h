#pragma once

#include <array>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/touch/TouchRect.h"

namespace platform::fpskit {
class FPSPlayer;
}
namespace platform::touch {
class Joystick;
class TouchPad;
}  // namespace platform::touch
namespace platform::engine::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace platform::engine::ui

class InputControl;

// The grenade, medical-kit, auto-shoot and zoom buttons of the battle, and the scope layout
// that gives the look pad the whole screen while a scoped weapon is zoomed.
class ChangeControlMotion : public platform::engine::Behaviour {
public:
    static ChangeControlMotion* Instance;
    static constexpr const char* kGrenadeWeaponName = "Frag Grenade";
    static constexpr const char* kHealthNoticeKey = "m_healthNotice";

    platform::touch::TouchPad* rotatePad = nullptr;
    platform::touch::Joystick* moveControl = nullptr;
    platform::engine::GameObject* sniperAimPic = nullptr;
    platform::engine::ui::Text* grendaText = nullptr;
    platform::engine::ui::Text* healthText = nullptr;
    platform::engine::ui::CanvasGroup* autoShootBtn = nullptr;
    platform::engine::GameObject* autoChoiceMark = nullptr;
    platform::engine::ui::Image* zoom = nullptr;
    // Index 0 normal, 1 zoomed.
    std::array<std::string, 2> zoomSps{"zoom_normal", "zoom_zoomed"};
    platform::touch::TouchRect regionSize;
    int healthToAdd = 35;

    platform::fpskit::FPSPlayer* player = nullptr;
    InputControl* input = nullptr;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void selectGrende();
    void AddHealth();
    void ChangeAutoShoot();
    // The kit calls it every frame; the layout changes only when `on` changes, while aim assist
    // is turned back on for the weapon in hand every frame that `on` is false.
    void ChangeAllScreenRotate(bool on);
    void UpdateAutoUI();

    // The text of a stored count: "0" for 0 or less.
    static std::string CountText(int count);

private:
    void FindParts();
    void SetCurrentAimAssist(bool on);
    bool wired_ = false;
    int scopeState_ = -1;  // -1 not applied yet, 0 off, 1 on
};
