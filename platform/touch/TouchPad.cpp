/*
 * Reports only the current frame's finger movement: OnFingerMove overwrites the axes instead of
 * adding to them, and OnNewFrame zeroes them before touches are handed out, so a stopped finger
 * reads 0.
 */
#include "platform/touch/TouchPad.h"

#include "platform/touch/TouchInput.h"

namespace platform::touch {

engine::Vector2 TouchPad::axes() const {
    TouchInput::Refresh();
    return axes_;
}

float TouchPad::GetAxis(std::string_view axis) const {
    TouchInput::Refresh();
    if (axis == "Horizontal") {
        return axes_.x;
    }
    if (axis == "Vertical") {
        return axes_.y;
    }
    return 0.0f;
}

void TouchPad::OnFingerDown(engine::Vector2) {
    axes_ = {};
}

void TouchPad::OnFingerMove(engine::Vector2, engine::Vector2 delta) {
    axes_ = delta * sensitivity_;
}

void TouchPad::OnFingerUp() {
    axes_ = {};
}

}  // namespace platform::touch
