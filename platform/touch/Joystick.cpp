/*
 * Turns the held finger's absolute position into stick axes, recomputed on every touch callback,
 * so nothing accumulates between frames.
 */
#include "platform/touch/Joystick.h"

#include <algorithm>

#include "platform/touch/TouchInput.h"

namespace platform::touch {

float Joystick::radius() const {
    if (radius_ > 0.0f) {
        return radius_;
    }
    return std::min(area().width, area().height) * 0.5f;
}

engine::Vector2 Joystick::axes() const {
    TouchInput::Refresh();
    return axes_;
}

float Joystick::GetAxis(std::string_view axis) const {
    TouchInput::Refresh();
    if (axis == "Horizontal") {
        return axes_.x;
    }
    if (axis == "Vertical") {
        return axes_.y;
    }
    return 0.0f;
}

void Joystick::OnDisable() {
    TouchControl::OnDisable();
    axes_ = {};
}

void Joystick::OnFingerDown(engine::Vector2 position) {
    Follow(position);
}

void Joystick::OnFingerMove(engine::Vector2 position, engine::Vector2) {
    Follow(position);
}

void Joystick::OnFingerUp() {
    axes_ = {};
}

void Joystick::Follow(engine::Vector2 position) {
    const float r = radius();
    // An area without size and no set radius gives 0 here, which must not reach the division.
    if (r <= 0.0f) {
        axes_ = {};
        return;
    }
    engine::Vector2 offset = (position - area().Center()) / r;
    // With radius 50, an offset of (30, 40) gives (0.6, 0.8), while (100, 0) gives (2, 0) and is
    // cut to (1, 0).
    if (offset.sqrMagnitude() > 1.0f) {
        offset = offset.normalized();
    }
    axes_ = offset;
}

}  // namespace platform::touch
