#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Vector3.h"
#include "platform/fpskit/EnemyTemplate.h"

namespace platform::engine {
class AudioClip;
class AudioSource;
}  // namespace platform::engine

namespace platform::fpskit {

class CharacterDamage;
class FPSPlayer;
class WaypointGroup;

// An enemy's mind. After placement it starts up (and keeps waiting while the battle counts as
// failed), then patrols its waypoint group from `firstWaypoint` (or stands guard without one),
// chases the player once it sees it within sight range, and shoots while in attack range with
// a clear line. Line of sight is checked a few times a second, not every frame.
class EnemyAI : public platform::engine::Behaviour {
public:
    enum class State { StartUp, Patrol, Chase, Attack, Dead };
    static constexpr float kSightCheckSeconds = 0.25f;

    EnemyAI();

    EnemyTemplate def;
    int faction = 2;
    // Index of the first waypoint to walk to; 0 means the enemy does not patrol a given group.
    int firstWaypoint = 1;
    WaypointGroup* waypointGroup = nullptr;
    int currentWaypoint = 0;
    State state = State::StartUp;
    CharacterDamage* damage = nullptr;
    platform::engine::AudioSource* audioSource = nullptr;
    std::shared_ptr<platform::engine::AudioClip> fireSound;
    std::int32_t sightMask =
        platform::engine::LayerMask::Of(platform::engine::LayerMask::kDefault) |
        platform::engine::LayerMask::Of(platform::engine::LayerMask::kProps);

    // Sets the group to patrol and restarts the patrol at `firstWaypoint`.
    void SetWaypointGroup(WaypointGroup* group);
    // Back to the start-up state (placement).
    void ResetForSpawn(float now);
    void Kill();

    // One frame (FpsWorld).
    void Tick(FPSPlayer* player, float dt);

    float startedAt = 0.0f;
    float nextSightCheck = 0.0f;
    float nextShotTime = 0.0f;
    bool seesPlayer = false;
    float deathTime = 0.0f;

private:
    std::vector<platform::engine::Collider*> solids_;
    // Walking round something in the way (low cover it sees over, a corner) until then.
    float sidestepUntil_ = 0.0f;
    float sideSign_ = 1.0f;
    void MoveTowards(const platform::engine::Vector3& target, float speed, float dt);
};

}  // namespace platform::fpskit
