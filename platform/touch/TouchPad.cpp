#include "platform/touch/TouchPad.h"

namespace platform::touch {

float TouchPad::GetAxis(std::string_view axis) const {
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
