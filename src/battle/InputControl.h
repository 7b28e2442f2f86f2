#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vector2.h"
#include "platform/touch/NamedButton.h"

namespace platform::fpskit {
class FPSPlayer;
}
namespace platform::touch {
class Joystick;
class TouchPad;
}  // namespace platform::touch
namespace platform::engine::ui {
class Image;
}

// Turns the battle's touch controls (the move joystick "moveJoystick", the look pad
// "rotatePad" and the named buttons) and the engine buttons "Left", "Right", "Forward", "Back"
// into the input flags and axes of the shooter kit's player, every frame. It sits on the
// player's object.
class InputControl : public platform::engine::Behaviour {
public:
    static constexpr const char* kMoveJoystick = "moveJoystick";
    static constexpr const char* kRotatePad = "rotatePad";
    static constexpr float kMoveClamp = 3.0f;

    // [SECTION] Kit-facing flags and axes
    bool fireHold = false, firePress = false, fireUp = false, reloadPress = false;
    bool jumpHold = false, jumpPress = false, zoomHold = false, zoomPress = false;
    // Set by the grenade controls; the kit clears it once the throw has started.
    bool grenadeHold = false;
    bool leftHold = false, rightHold = false, forwardHold = false, backHold = false;
    float moveXButton = 0.0f, moveYButton = 0.0f;
    float moveX = 0.0f, moveY = 0.0f;
    float lookX = 0.0f, lookY = 0.0f;

    // [SECTION] Tuning
    float deadzone = 0.2f;
    float lookOffset = 1.0f;
    float moveOffset = 3.0f;
    // The player's look sensitivity; 0 until the first sensitivity event.
    float MouseLookSensitivity = 0.0f;

    platform::touch::Joystick* moveJoystick = nullptr;
    platform::touch::TouchPad* rotatePad = nullptr;
    platform::engine::ui::Image* fireBtnImage = nullptr;
    // Set by the crosshair while auto-shoot has a live target under it.
    bool autoShoot = false;
    platform::fpskit::FPSPlayer* player = nullptr;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    void OnSensitivityValueChanged(float value);
    // Swipe-in on the look pad; while on, the fire button ignores new touches so that a swipe
    // may pass over it.
    void TouchPadSwipe(bool value);
    void TouchPadSwipeOut(bool value);
    // Sets or clears the grenade request here and in the kit's record at once.
    void SetGrenadeHold(bool value);

    // [SECTION] Formulas
    // A vector shorter than `deadzone` becomes 0; a longer one keeps its direction and gets
    // the length (length - deadzone) / (1 - deadzone).
    static platform::engine::Vector2 ApplyDeadZone(platform::engine::Vector2 v, float deadzone);
    // -1 for the negative button alone, 1 for the positive alone, 0 for both or neither.
    static float ButtonAxis(bool negative, bool positive);
    static float MoveAxis(float stick, float button, float moveOffset);
    // The look factor lookOffset * (sensitivity + 0.5).
    static float LookFactor(float lookOffset, float sensitivity);

private:
    void FindControls();
    bool listening_ = false;
    bool grenadeSent_ = false;
    // The named touch buttons read every frame, each looked up once.
    platform::touch::NamedButton fire_{"Fire"};
    platform::touch::NamedButton fireLeft_{"FireLeft"};
    platform::touch::NamedButton zoom_{"Zoom"};
    platform::touch::NamedButton reload_{"Reload"};
    platform::touch::NamedButton jump_{"Jump"};
};
