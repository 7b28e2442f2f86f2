/*
 * Latches press and release edges: the finger callbacks set the flags and OnNewFrame clears them
 * at the next refresh, so a tap that starts and ends within one frame reads as both down and up.
 */
#include "platform/touch/TouchButton.h"

#include "platform/touch/TouchInput.h"

namespace platform::touch {

TouchButton::TouchButton() {
    SetSwipeIn(true);
    SetSwipeOut(false);
}

TouchButton::TouchButton(TouchRect area) : TouchControl(area) {
    SetSwipeIn(true);
    SetSwipeOut(false);
}

bool TouchButton::down() const {
    TouchInput::Refresh();
    return down_;
}

bool TouchButton::up() const {
    TouchInput::Refresh();
    return up_;
}

void TouchButton::OnFingerDown(engine::Vector2) {
    down_ = true;
}

void TouchButton::OnFingerMove(engine::Vector2, engine::Vector2) {}

void TouchButton::OnFingerUp() {
    up_ = true;
}

void TouchButton::OnNewFrame() {
    down_ = false;
    up_ = false;
}

}  // namespace platform::touch
