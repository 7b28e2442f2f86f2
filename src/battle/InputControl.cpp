/*
 * Samples the touch controls and engine buttons each frame and writes the result into the input
 * record of the kit's player. Update resolves the player, joystick and pad through FindControls,
 * shapes the raw axes with the static formulas, keeps the values in its own fields and then copies
 * them to the record. Look sensitivity arrives separately, through an event listened to between
 * OnEnable and OnDisable. The grenade request flows both ways, because the kit can clear it in the
 * record.
 */
#include "battle/InputControl.h"

#include <algorithm>

#include "core/events/Callback.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"

#include "platform/engine/Input.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/touch/Joystick.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchInput.h"
#include "platform/touch/TouchPad.h"

using platform::engine::Input;
using platform::engine::Vector2;
using platform::touch::TouchInput;

namespace {

EventManager& Bus() {
    return EventDispatcher::GetInstance().GetEventManagerInstance();
}

}  // namespace

// [SECTION] Formulas

Vector2 InputControl::ApplyDeadZone(Vector2 v, float deadzone) {
    const float length = v.magnitude();
    // The zero-length test matters when the dead zone is 0, since the scaling below divides by the
    // length.
    if (length < deadzone || length <= 0.0f) {
        return {};
    }
    if (deadzone >= 1.0f) {
        return v;
    }
    // Rescaling makes output start at 0 on the edge of the dead zone instead of jumping: with 0.2,
    // a length of 0.6 becomes 0.4 / 0.8 = 0.5, and 1 stays 1.
    return v * (((length - deadzone) / (1.0f - deadzone)) / length);
}

float InputControl::ButtonAxis(bool negative, bool positive) {
    if (negative == positive) {
        return 0.0f;
    }
    return positive ? 1.0f : -1.0f;
}

float InputControl::MoveAxis(float stick, float button, float offset) {
    // Stick and button add up before the clamp, so with an offset of 3 a half-pushed stick gives
    // 1.5, and a full stick plus its button gives 6, cut to 3.
    return std::clamp(offset * stick + button * offset, -kMoveClamp, kMoveClamp);
}

float InputControl::LookFactor(float offset, float sensitivity) {
    // The added 0.5 keeps the look pad working at sensitivity 0.
    return offset * (sensitivity + 0.5f);
}

// [SECTION] Lifecycle

void InputControl::OnEnable() {
    // The flag keeps the listener registered at most once.
    if (!listening_) {
        Bus().AddEventListener(
            EventStringEnum::OnSensitivityValueChanged,
            Callback<float>::Bind<&InputControl::OnSensitivityValueChanged>(this));
        listening_ = true;
    }
}

void InputControl::OnDisable() {
    if (listening_) {
        Bus().RemoveEventListener(
            EventStringEnum::OnSensitivityValueChanged,
            Callback<float>::Bind<&InputControl::OnSensitivityValueChanged>(this));
        listening_ = false;
    }
}

void InputControl::Start() {
    FindControls();
}

void InputControl::FindControls() {
    // Only null pointers are looked up, so scene-assigned controls are kept and missing ones are
    // retried on every Update.
    if (player == nullptr) {
        player = GetComponent<platform::fpskit::FPSPlayer>();
    }
    if (moveJoystick == nullptr) {
        moveJoystick = TouchInput::FindJoystick(kMoveJoystick);
    }
    if (rotatePad == nullptr) {
        rotatePad = TouchInput::FindTouchPad(kRotatePad);
    }
}

void InputControl::OnSensitivityValueChanged(float value) {
    MouseLookSensitivity = value;
}

void InputControl::TouchPadSwipe(bool value) {
    if (rotatePad != nullptr) {
        rotatePad->SetSwipeIn(value);
    }
    if (auto* fire = TouchInput::FindButton("Fire")) {
        fire->SetIgnoreTouches(value);
    }
}

void InputControl::TouchPadSwipeOut(bool value) {
    if (rotatePad != nullptr) {
        rotatePad->SetSwipeOut(value);
    }
}

void InputControl::SetGrenadeHold(bool value) {
    grenadeHold = value;
    // The request counts as sent only if a record received it. Without a player it stays unsent,
    // so Update delivers it later instead of taking the record's false for a throw that has
    // started.
    grenadeSent_ = value && player != nullptr;
    if (player != nullptr) {
        player->input.grenadeHold = value;
    }
}

// [SECTION] Every frame

void InputControl::Update() {
    FindControls();
    if (player == nullptr || player->restarting) {
        // Fire is released here because the return skips the normal copy to the record.
        fireHold = false;
        if (player != nullptr) {
            player->input.fireHold = false;
        }
        return;
    }
    leftHold = Input::GetButton("Left");
    rightHold = Input::GetButton("Right");
    forwardHold = Input::GetButton("Forward");
    backHold = Input::GetButton("Back");
    moveXButton = ButtonAxis(leftHold, rightHold);
    moveYButton = ButtonAxis(backHold, forwardHold);

    // A control that is switched off (the joystick under the scope) reads as centred.
    const bool stickOn = moveJoystick != nullptr && moveJoystick->isActiveAndEnabled();
    const bool padOn = rotatePad != nullptr && rotatePad->isActiveAndEnabled();
    const Vector2 move = ApplyDeadZone(stickOn ? moveJoystick->axes() : Vector2{}, deadzone);
    const Vector2 look = ApplyDeadZone(padOn ? rotatePad->axes() : Vector2{}, deadzone);
    moveX = MoveAxis(move.x, moveXButton, moveOffset);
    moveY = MoveAxis(move.y, moveYButton, moveOffset);
    const float factor = LookFactor(lookOffset, MouseLookSensitivity);
    lookX = look.x * factor;
    lookY = look.y * factor;

    // Auto-shoot and the left button feed only the hold flag; press and release edges come from
    // "Fire" alone.
    fireHold = fire_.held() || fireLeft_.held() || autoShoot;
    zoomHold = zoom_.held();
    firePress = fire_.down();
    fireUp = fire_.up();
    zoomPress = zoom_.down();
    reloadPress = reload_.down();
    jumpHold = jump_.held();
    jumpPress = jump_.down();

    platform::fpskit::InputRecord& record = player->input;
    // The kit clears its grenade request once the throw has started.
    if (grenadeHold && !record.grenadeHold && grenadeSent_) {
        grenadeHold = false;
    }
    // Must follow the check above and precede the next frame's: own flag true, record false and
    // already sent together mean that the kit took the request.
    grenadeSent_ = grenadeHold;
    record.moveX = moveX;
    record.moveY = moveY;
    record.lookX = lookX;
    record.lookY = lookY;
    record.fireHold = fireHold;
    record.firePress = firePress;
    record.fireUp = fireUp;
    record.reloadPress = reloadPress;
    record.jumpHold = jumpHold;
    record.jumpPress = jumpPress;
    record.zoomHold = zoomHold;
    record.zoomPress = zoomPress;
    record.grenadeHold = grenadeHold;
}
