#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Quaternion.h"

namespace platform::fpskit {

// Turns the view from the look axes: the horizontal angle turns the player's body about the
// world's up axis, the vertical angle tilts the camera. The body's world rotation is
// baseRotation * yaw(horizontalAngle); the camera's local rotation is pitch(-verticalAngle).
// Disabled, it ignores the look axes (the angles can still be set).
class LookController : public platform::engine::Behaviour {
public:
    // Degrees; positive turns right.
    float horizontalAngle = 0.0f;
    // Degrees; positive looks up. Kept within ±maxVerticalAngle.
    float verticalAngle = 0.0f;
    float maxVerticalAngle = 80.0f;
    float sensitivity = 1.0f;
    platform::engine::Quaternion baseRotation;

    // Faces a world direction (yaw only, or yaw and pitch).
    void FaceDirection(const platform::engine::Vector3& direction, bool withPitch = false);
};

}  // namespace platform::fpskit
