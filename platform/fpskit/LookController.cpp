/*
 * Turns a world direction into the yaw and pitch angles that FPSPlayer::Tick applies to body and
 * camera.
 */
#include "platform/fpskit/LookController.h"

#include <cmath>

namespace platform::fpskit {

void LookController::FaceDirection(const platform::engine::Vector3& direction, bool withPitch) {
    constexpr float kDegrees = 57.29577951308232f;
    const float flat = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (flat < 1e-6f && std::fabs(direction.y) < 1e-6f) {
        return;
    }
    baseRotation = platform::engine::Quaternion::identity();
    // Straight up or down has no heading, so the old yaw stays; (1, 0, 0) gives 90 degrees.
    if (flat >= 1e-6f) {
        horizontalAngle = std::atan2(direction.x, direction.z) * kDegrees;
    }
    if (withPitch) {
        // Straight up gives 90 degrees, cut to 80 by the default limit.
        verticalAngle = std::atan2(direction.y, flat) * kDegrees;
        if (verticalAngle > maxVerticalAngle) {
            verticalAngle = maxVerticalAngle;
        } else if (verticalAngle < -maxVerticalAngle) {
            verticalAngle = -maxVerticalAngle;
        }
    }
}

}  // namespace platform::fpskit
