/*
 * Turns held keys, mouse motion and one-off commands into engine button presses and played
 * touches. Set, AddLook, Do and ChooseWeapon only record what is wanted; Apply, run once before
 * each game frame, carries out the commands, sends the differences between held_ and applied_, and
 * then moves the look finger. ReleaseAll clears the wanted state and goes through the same Apply,
 * so releases take the path that presses took.
 */
#include "DesktopBattleControls.h"

#include <cmath>

#include "battle/ChangeControlMotion.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/ui/Button.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchInput.h"
#include "platform/touch/TouchPad.h"

namespace window {

using platform::engine::Input;
using platform::engine::Vector2;
using platform::touch::TouchInput;
using platform::touch::TouchRect;

namespace {

// The engine button or the touch button each control plays.
constexpr const char* kNames[DesktopBattleControls::kControlCount] = {
    "Forward", "Back", "Left", "Right", "Fire", "Zoom", "Reload", "Jump"};
// Controls before Fire are engine buttons, and those from Fire on are touches. The split rests on
// the order of the enum, and kNames is indexed by the same order, so a new control has to keep all
// three in step.
constexpr int kFirstTouchControl = static_cast<int>(DesktopBattleControls::Control::Fire);
// The first id after the controls' own range: 900 + 8 = 908, so the look finger never shares an id
// with a held button.
constexpr int kLookFinger =
    DesktopBattleControls::kFirstFinger + DesktopBattleControls::kControlCount;

// Where the look finger goes down: the point of the pad nearest its centre that no control
// enabled before it holds (those are asked first and would take the finger: the zoom button
// sits on the default pad's centre).
Vector2 FreePointOn(const platform::touch::TouchPad& pad) {
    const TouchRect& area = pad.area();
    const Vector2 centre{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
    const auto taken = [&pad](Vector2 point) {
        for (const platform::touch::TouchControl* control : TouchInput::Controls()) {
            if (control == &pad) {
                return false;
            }
            // A control that ignores touches does not block the point, even if it covers it.
            if (!control->ignoreTouches() && control->area().Contains(point)) {
                return true;
            }
        }
        return false;
    };
    // Rings of points round the centre, a tenth of the pad apart, out to its inner part.
    for (int ring = 0; ring <= 4; ++ring) {
        for (int i = -ring; i <= ring; ++i) {
            for (int j = -ring; j <= ring; ++j) {
                // Keeps only the edge of the square, as smaller rings have already tried its
                // inside: ring 0 is the centre alone, ring 1 the 8 points round it. Ring 4 lies
                // 0.4 of the pad's size from the centre, still within its half of 0.5.
                if (std::abs(i) != ring && std::abs(j) != ring) {
                    continue;
                }
                const Vector2 point{centre.x + i * area.width * 0.1f,
                                    centre.y + j * area.height * 0.1f};
                if (!taken(point)) {
                    return point;
                }
            }
        }
    }
    // All 81 points are taken, so the centre has to do.
    return centre;
}

Vector2 Centre(const TouchRect& area) {
    return {area.x + area.width * 0.5f, area.y + area.height * 0.5f};
}

}  // namespace

std::optional<DesktopBattleControls::Control> DesktopBattleControls::ForKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_w:
            return Control::Forward;
        case SDLK_s:
            return Control::Back;
        case SDLK_a:
            return Control::Left;
        case SDLK_d:
            return Control::Right;
        case SDLK_r:
            return Control::Reload;
        case SDLK_SPACE:
            return Control::Jump;
        default:
            return std::nullopt;
    }
}

std::optional<DesktopBattleControls::Action> DesktopBattleControls::ActionForKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_g:
            return Action::Grenade;
        case SDLK_h:
            return Action::MedicalKit;
        case SDLK_ESCAPE:
        // Android's back button arrives as this key.
        case SDLK_AC_BACK:
            return Action::Settings;
        default:
            return std::nullopt;
    }
}

std::optional<int> DesktopBattleControls::WeaponForKey(SDL_Keycode key) {
    if (key >= SDLK_1 && key <= SDLK_9) {
        // The digit keycodes are consecutive, so SDLK_3 gives 2 + 1 = 3.
        return static_cast<int>(key - SDLK_1) + 1;
    }
    return std::nullopt;
}

void DesktopBattleControls::Do(Action action) {
    switch (action) {
        case Action::Grenade:
            grenade_ = true;
            break;
        case Action::MedicalKit:
            medicalKit_ = true;
            break;
        case Action::Settings:
            settings_ = true;
            break;
    }
}

// Only one choice is kept: a later key before the next Apply replaces it.
void DesktopBattleControls::ChooseWeapon(int place) {
    weaponPlace_ = place;
}

void DesktopBattleControls::DoActions() {
    if (ChangeControlMotion* hud = ChangeControlMotion::Instance) {
        if (grenade_) {
            hud->selectGrende();
        }
        if (medicalKit_) {
            hud->AddHealth();
        }
    }
    if (settings_) {
        // The battle has no back key of its own: the HUD's settings button is the way in.
        platform::engine::GameObject* object = platform::engine::GameObject::Find("Button_Set");
        auto* button = object ? object->GetComponent<platform::engine::ui::Button>() : nullptr;
        if (button != nullptr) {
            button->Click();
        }
    }
    // Cleared whether or not the HUD or the button was there, so a command given without them is
    // dropped rather than carried out later.
    grenade_ = medicalKit_ = settings_ = false;
    const platform::fpskit::FPSPlayer* player = platform::fpskit::FPSPlayer::instance;
    if (weaponPlace_ > 0 && player != nullptr && player->weapons != nullptr) {
        platform::fpskit::WeaponList& weapons = *player->weapons;
        int place = 0;
        for (const platform::fpskit::Weapon* weapon : weapons.weaponOrder) {
            // The count goes up only for weapons the player has, because && stops before ++place
            // for the others. With the first and third of weaponOrder carried, place 2 selects the
            // third.
            if (weapon != nullptr && weapons.HasWeapon(weapon->weaponNumber) &&
                ++place == weaponPlace_) {
                weapons.SelectWeapon(weapon->weaponNumber);
                break;
            }
        }
    }
    // A place beyond the carried weapons selects nothing and is forgotten as well.
    weaponPlace_ = 0;
}

void DesktopBattleControls::Set(Control control, bool held) {
    held_[static_cast<std::size_t>(control)] = held;
}

// Adds up, so several mouse events between two frames become one move of the finger.
void DesktopBattleControls::AddLook(float dx, float dy) {
    // The screen's y runs up; the mouse's down.
    look_ += Vector2{dx, -dy};
}

void DesktopBattleControls::Apply() {
    DoActions();
    for (int i = 0; i < kControlCount; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        // Only changes are sent; a control that stays held is not pressed again each frame.
        if (held_[slot] == applied_[slot]) {
            continue;
        }
        if (i < kFirstTouchControl) {
            held_[slot] ? Input::PressButton(kNames[i]) : Input::ReleaseButton(kNames[i]);
            applied_[slot] = held_[slot];
            continue;
        }
        // Handled before the button is looked up, so the finger is lifted even when its button has
        // been hidden or removed since it went down.
        if (!held_[slot]) {
            Input::EndTouch(kFirstFinger + i);
            applied_[slot] = false;
            continue;
        }
        const platform::touch::TouchButton* button = TouchInput::FindButton(kNames[i]);
        // Without a visible button applied_ stays false, so the press is tried again every frame
        // while the control is held.
        if (button != nullptr && button->isActiveAndEnabled()) {
            Input::BeginTouch(kFirstFinger + i, Centre(button->area()));
            applied_[slot] = true;
        }
    }

    const platform::touch::TouchPad* pad = TouchInput::FindTouchPad("rotatePad");
    // With no pad to drag on, the motion is thrown away too; otherwise it would pile up and swing
    // the view once the pad returned.
    if (pad == nullptr || !pad->isActiveAndEnabled()) {
        if (lookDown_) {
            Input::EndTouch(kLookFinger);
            lookDown_ = false;
        }
        look_ = {};
        return;
    }
    const TouchRect& area = pad->area();
    if (!lookDown_) {
        // The finger goes down on the pad; the motion counts from the next frame.
        lookStart_ = FreePointOn(*pad);
        Input::BeginTouch(kLookFinger, lookStart_);
        lookFinger_ = lookStart_;
        lookDown_ = true;
        look_ = {};
        return;
    }
    if (look_.x == 0.0f && look_.y == 0.0f) {
        return;
    }
    // The finger's position is kept here and sent as an absolute point. On a pad 500 wide, being
    // more than 200 from the start in x lifts it, leaving it free to go down afresh at the next
    // Apply.
    lookFinger_ += look_;
    look_ = {};
    Input::MoveTouch(kLookFinger, lookFinger_);
    // Far from where it went down the finger is lifted, to go down there again next frame.
    if (std::fabs(lookFinger_.x - lookStart_.x) > area.width * 0.4f ||
        std::fabs(lookFinger_.y - lookStart_.y) > area.height * 0.4f) {
        Input::EndTouch(kLookFinger);
        lookDown_ = false;
    }
}

void DesktopBattleControls::ReleaseAll() {
    // The wanted state is cleared before Apply, so that call sends only releases and carries out
    // no pending command.
    held_.fill(false);
    grenade_ = medicalKit_ = settings_ = false;
    weaponPlace_ = 0;
    Apply();
    // Apply may have just put the look finger down or left it there, as it does whenever the pad
    // is shown, so it is lifted afterwards.
    if (lookDown_) {
        Input::EndTouch(kLookFinger);
        lookDown_ = false;
    }
    look_ = {};
}

}  // namespace window
