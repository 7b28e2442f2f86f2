#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/ObjectRef.h"
#include "platform/fpskit/HumanAim.h"

namespace platform::fpskit {

class FPSPlayer;
class EnemyAI;
class Pickup;

// A scripted player that fills the player's input record before the kit's update: in "aim"
// mode it turns towards the nearest live enemy it can see, walks closer when far, fires while
// the enemy is under its aim and reloads when empty; in "idle" mode it stands still; in "human"
// mode HumanAim plays with the hands of a BotProfile ("casual", "skilled"). With
// `collectPickups` it walks to the nearest pickup while no enemy is left to fight and uses it.
class AimBot : public platform::engine::Behaviour {
public:
    enum class Mode { Aim, Idle, Human };

    Mode mode = Mode::Aim;
    // The human mode's hands and their profile.
    HumanAim human;
    FPSPlayer* player = nullptr;
    // Degrees per second it can turn.
    float turnSpeed = 360.0f;
    float preferredDistance = 12.0f;
    // Degrees off target within which it fires.
    float fireCone = 2.5f;

    EnemyAI* target = nullptr;
    bool collectPickups = false;

    // Fills the input for this frame; FpsWorld calls it before the player's step.
    void Think(float dt);
    // Takes the mode of a bot name: "aim", "idle", or a BotProfile name for the human mode.
    // False (and nothing changed) for any other name.
    bool UseProfile(std::string_view name);
    // Walks to the chosen pickup and uses it; the pickup is chosen again twice a second.
    void GoForPickup(float dt);

private:
    float blockedTime_ = 0.0f;
    platform::engine::ObjectRef<Pickup> pickup_;
    // Pickups it used that stayed (they would not take now), so it does not stand at them.
    std::vector<platform::engine::ObjectRef<Pickup>> tried_;
    float pickupSearch_ = 0.0f;
};

}  // namespace platform::fpskit
