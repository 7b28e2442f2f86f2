#pragma once

#include <cstdint>

#include "platform/engine/Behaviour.h"
#include "platform/engine/LayerMask.h"

namespace platform::fpskit {

class FPSPlayer;
class LadderZone;

// Walking, jumping, crouching and climbing. The player stands on the ground collider below it
// (layers of `groundMask`; floors and platforms) and is pushed out of solid colliders of
// `solidMask`. Entering a ladder zone's trigger calls its SetPlayerPo and setPlayer; while
// `climbing`, the forward axis moves the player up and down instead.
class PlayerMovement : public platform::engine::Behaviour {
public:
    float walkSpeed = 5.0f;
    float crouchSpeedFactor = 0.5f;
    float climbSpeed = 3.0f;
    float jumpSpeed = 5.0f;
    float gravity = 18.0f;
    float radius = 0.4f;
    std::int32_t groundMask =
        platform::engine::LayerMask::Of(platform::engine::LayerMask::kGround) |
        platform::engine::LayerMask::Of(platform::engine::LayerMask::kDefault);
    std::int32_t solidMask =
        platform::engine::LayerMask::Of(platform::engine::LayerMask::kDefault) |
        platform::engine::LayerMask::Of(platform::engine::LayerMask::kProps);

    bool climbing = false;
    // The climbing sound is not played (a ladder may ask for quiet).
    bool suppressClimbingSound = false;
    bool crouched = false;
    bool grounded = true;
    // Moving at full walking speed, upright and off any ladder (the crosshair widens meanwhile).
    bool running = false;
    float verticalVelocity = 0.0f;
    // Game time before which the player does not count as landed after a climb.
    float landingTime = 0.0f;
    // The ladder zone the player is inside, or null.
    LadderZone* ladder = nullptr;

    void Tick(FPSPlayer& player, float dt);

    void OnTriggerEnter(platform::engine::Collider& other) override;
    void OnTriggerExit(platform::engine::Collider& other) override;
};

}  // namespace platform::fpskit
