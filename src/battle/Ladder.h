#pragma once

#include "platform/fpskit/LadderZone.h"

namespace platform::engine {
class Transform;
}
namespace platform::fpskit {
class FPSPlayer;
class PlayerMovement;
}  // namespace platform::fpskit

// A ladder: while the player is inside its trigger (and not standing at its foot), the view
// faces `ro`, the player is kept on the climbing line `target` and climbs.
class Ladder : public platform::fpskit::LadderZone {
public:
    static constexpr float kLandingDelay = 0.25f;

    bool playClimbingAudio = true;
    platform::engine::Transform* target = nullptr;
    platform::engine::Transform* ro = nullptr;
    float yRo = 0.0f;
    bool rotatePlayer = false;
    platform::engine::Transform* rotatePlayerRo = nullptr;

    platform::fpskit::FPSPlayer* player = nullptr;
    platform::fpskit::PlayerMovement* movement = nullptr;

    void Start() override;
    void Update() override;

    void SetPlayerPo() override;
    void setPlayer() override;
    void PlayerLeft() override;

private:
    void FindPlayer();
    void FaceRo();
    bool StandingAtFoot() const;
};
