/*
 * Turns an object about the world's vertical axis, either by an automatic swing between two limits
 * or by following a horizontal drag.
 */
#include "battle/SlefRotate.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"

void SlefRotate::OnPointerDown(platform::engine::Vector2 position) {
    dragging_ = true;
    lastPointer = position;
}

void SlefRotate::OnPointerUp() {
    dragging_ = false;
}

void SlefRotate::Update() {
    using platform::engine::Space;
    if (range) {
        const float q = transform().localRotation().y;
        // The limit is compared with the quaternion's y component, not degrees: for a pure yaw,
        // 0.2 is about 23 degrees. Setting the sign, not flipping it, avoids jitter beyond the
        // limit.
        if (q > rangeAngle) {
            direction = -std::fabs(direction);
        } else if (q < -rangeAngle) {
            direction = std::fabs(direction);
        }
        transform().Rotate({0.0f, direction, 0.0f}, Space::World);
    }
    if (!dragging_) {
        return;
    }
    if (platform::engine::Input::touchCount() == 0) {
        dragging_ = false;
        return;
    }
    const platform::engine::Vector2 now = platform::engine::Input::GetTouch(0).position;
    const float moved = now.x - lastPointer.x;
    lastPointer = now;
    transform().Rotate({0.0f, -moved * 0.5f, 0.0f}, Space::World);
}
