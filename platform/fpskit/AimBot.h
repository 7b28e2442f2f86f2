#pragma once

#include "platform/engine/Behaviour.h"

namespace platform::fpskit {

class FPSPlayer;
class EnemyAI;

// A scripted player that fills the player's input record before the kit's update: in "aim"
// mode it turns towards the nearest live enemy it can see, walks closer when far, fires while
// the enemy is under its aim and reloads when empty; in "idle" mode it stands still.
class AimBot : public platform::engine::Behaviour {
public:
    enum class Mode { Aim, Idle };

    Mode mode = Mode::Aim;
    FPSPlayer* player = nullptr;
    // Degrees per second it can turn.
    float turnSpeed = 360.0f;
    float preferredDistance = 12.0f;
    // Degrees off target within which it fires.
    float fireCone = 2.5f;

    EnemyAI* target = nullptr;

    // Fills the input for this frame; FpsWorld calls it before the player's step.
    void Think(float dt);

private:
    float blockedTime_ = 0.0f;
};

}  // namespace platform::fpskit
