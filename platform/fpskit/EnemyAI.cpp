/*
 * Drives an enemy through its states: it waits in StartUp, patrols its waypoints, chases the
 * player and attacks within range, until Kill makes it Dead for good or ResetForSpawn starts it
 * afresh. Tick first refreshes what is known of the player, then acts on the state; Patrol and
 * Chase walk through MoveTowards, which also reads the state and the sight flag to decide whether
 * to go round an obstacle. Times are absolute game times, so ResetForSpawn has to be given the
 * same clock that Tick reads.
 */
#include "platform/fpskit/EnemyAI.h"

#include <cmath>

#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/KitAudio.h"
#include "platform/fpskit/KitHooks.h"
#include "platform/fpskit/NPCRegistry.h"
#include "platform/fpskit/WaypointGroup.h"

namespace platform::fpskit {

using platform::engine::Vector3;

namespace {
// Enemies that do not see the player patrol for this long, then hunt it down.
constexpr float kPatrolSeconds = 6.0f;
constexpr float kEyeHeight = 1.6f;
constexpr float kSidestepSeconds = 3.0f;
// Less of a step than this gained along the way counts as blocked.
constexpr float kBlockedProgress = 0.3f;
}  // namespace

EnemyAI::EnemyAI() {
    // Room for the walls and props around an enemy, so walking into them allocates nothing.
    solids_.reserve(16);
}

// Starts the route at firstWaypoint, with a negative value counting as 0. ResetForSpawn clears the
// group, so a group has to be set after it.
void EnemyAI::SetWaypointGroup(WaypointGroup* group) {
    waypointGroup = group;
    currentWaypoint = firstWaypoint > 0 ? firstWaypoint : 0;
}

void EnemyAI::ResetForSpawn(float now) {
    state = State::StartUp;
    startedAt = now;
    // Spread the sight checks of enemies placed together over the check period.
    nextSightCheck = now + kSightCheckSeconds * static_cast<float>(GetInstanceID() % 5) / 5.0f;
    // Already due, so the first tick spent in Attack can fire.
    nextShotTime = now;
    sidestepUntil_ = 0.0f;
    // Even and odd instance ids start on opposite sides, so a crowd at one obstacle splits up.
    sideSign_ = GetInstanceID() % 2 == 0 ? 1.0f : -1.0f;
    seesPlayer = false;
    waypointGroup = nullptr;
    currentWaypoint = 0;
}

// Does nothing on a second call, so the death time stays that of the first. The object itself
// stays active; only the named children are switched off, and those it lacks are skipped.
void EnemyAI::Kill() {
    if (state == State::Dead) {
        return;
    }
    state = State::Dead;
    deathTime = platform::engine::Time::time();
    for (const char* part : {"Body", "Head", "AimTarget"}) {
        if (platform::engine::Transform* child = transform().Find(part)) {
            child->gameObject().SetActive(false);
        }
    }
    if (NPCRegistry::instance) {
        NPCRegistry::instance->Unregister(this);
    }
}

// Takes one step over the ground towards the target, then corrects it for the solids it would
// touch. Height never changes, since both the heading and the pushes are flattened.
void EnemyAI::MoveTowards(const Vector3& target, float speed, float dt) {
    platform::engine::Transform& t = transform();
    Vector3 to = target - t.position();
    to.y = 0.0f;
    const float distance = to.magnitude();
    // Already there: dividing by the distance would give no usable heading.
    if (distance < 1e-4f) {
        return;
    }
    Vector3 dir = to / distance;
    // Set before the heading is bent, so the enemy keeps facing its target while it walks round
    // something.
    t.SetRotation(platform::engine::Quaternion::LookRotation(dir));
    const float now = platform::engine::Time::time();
    // A chase without sight is taken as blocked from the start. The bend is 45 degrees: heading
    // (0, 0, 1) with side +1 becomes about (0.71, 0, 0.71).
    const bool sidestepping = (state == State::Chase && !seesPlayer) || now < sidestepUntil_;
    if (sidestepping) {
        // Something stands between: walk round it on one side, keeping to that side until it
        // is blocked there too (a corner), so a long wall is walked round, not paced along.
        dir = (dir + Vector3{dir.z, 0.0f, -dir.x} * sideSign_).normalized();
    }
    const float step = speed * dt;
    // The last step is cut short so as not to overshoot the target.
    const float wanted = step < distance ? step : distance;
    Vector3 next = t.position() + dir * wanted;
    // Out of walls and props, sideways.
    const float radius = def.radius;
    const Vector3 centre = next + Vector3{0.0f, 0.9f, 0.0f};
    platform::engine::Physics::OverlapSphere(centre, radius, solids_, sightMask,
                                             platform::engine::QueryTriggerInteraction::Ignore);
    for (platform::engine::Collider* c : solids_) {
        Vector3 push = centre - c->ClosestPoint(centre);
        push.y = 0.0f;
        const float length = push.magnitude();
        // Pushes out by the overlap alone: with a radius of 0.4 and the surface 0.3 away, the step
        // shifts by 0.1. Each push is measured from the same centre, so the pushes of several
        // solids add up.
        if (length > 1e-4f && length < radius) {
            next += push * ((radius - length) / length);
        } else if (length <= 1e-4f) {
            // Inside: leave the way it came.
            next -= dir * step;
        }
    }
    // Held back by what it walks into: sidestep for a while, even with the player in sight.
    const Vector3 made = next - t.position();
    // The transform has not moved yet, so this measures the whole corrected step along the
    // heading. Of a wanted 0.1, gaining less than 0.03 counts as blocked.
    if (wanted > 1e-4f && made.x * dir.x + made.z * dir.z < kBlockedProgress * wanted) {
        // The first block keeps the current side; only being blocked while already sidestepping
        // changes it.
        if (sidestepping) {
            sideSign_ = -sideSign_;
        }
        sidestepUntil_ = now + kSidestepSeconds;
    }
    t.SetPosition(next);
}

void EnemyAI::Tick(FPSPlayer* player, float dt) {
    if (state == State::Dead || (damage && damage->dead)) {
        return;
    }
    const float now = platform::engine::Time::time();
    if (state == State::StartUp) {
        // While the battle counts as failed, an enemy that has not started yet stays in StartUp.
        if (KitHooks::Get().IsBattleFailed() || now - startedAt < def.startUpSeconds) {
            return;
        }
        state = State::Patrol;
    }
    const bool playerAlive = player && !player->dead && player->gameObject().activeInHierarchy();
    // Without a living player the state falls back to Patrol, and Patrol does not leave for Chase
    // until there is one. Chase and Attack below rely on this when they use the player and its
    // position.
    if (!playerAlive) {
        seesPlayer = false;
        if (state != State::Patrol) {
            state = State::Patrol;
        }
    }
    const Vector3 position = transform().position();
    Vector3 playerPosition;
    float distance = 0.0f;
    if (playerAlive) {
        playerPosition = player->transform().position();
        distance = Vector3::Distance(position, playerPosition);
        // Between checks seesPlayer keeps its last answer, which saves a line cast per frame; the
        // distance is fresh on every tick.
        if (now >= nextSightCheck) {
            nextSightCheck = now + kSightCheckSeconds;
            seesPlayer = distance <= def.sightRange &&
                         !platform::engine::Physics::Linecast(
                             position + Vector3{0.0f, kEyeHeight, 0.0f}, player->EyePosition(),
                             sightMask, platform::engine::QueryTriggerInteraction::Ignore);
        }
    }

    // A case that changes the state stops there, and the new state acts from the next tick.
    switch (state) {
        case State::Patrol:
            // The patrol time counts from the spawn and includes the start-up wait: with 2 s of
            // start-up, an unseen player is hunted after 4 s of patrol.
            if (playerAlive && (seesPlayer || now - startedAt >= kPatrolSeconds)) {
                state = State::Chase;
                break;
            }
            if (waypointGroup && waypointGroup->count() > 0) {
                const Vector3 point = waypointGroup->Point(currentWaypoint);
                MoveTowards(point, def.walkSpeed, dt);
                Vector3 left = point - transform().position();
                left.y = 0.0f;
                // Squared, so a waypoint is reached within 0.5. The index wraps: with 3 points, 2
                // is followed by 0.
                if (left.sqrMagnitude() < 0.25f) {
                    currentWaypoint = (currentWaypoint + 1) % waypointGroup->count();
                }
            }
            break;
        case State::Chase:
            // Attack begins nearer than it ends, so an enemy at the edge does not flicker between
            // states: with a range of 10 it starts at 8 and gives up beyond 10.
            if (seesPlayer && distance <= def.attackRange * 0.8f) {
                state = State::Attack;
                break;
            }
            MoveTowards(playerPosition, def.runSpeed, dt);
            break;
        case State::Attack: {
            if (!seesPlayer || distance > def.attackRange) {
                state = State::Chase;
                break;
            }
            Vector3 to = playerPosition - position;
            to.y = 0.0f;
            // Standing on the same spot gives no direction to face, so the old rotation stays.
            if (to.sqrMagnitude() > 1e-6f) {
                transform().SetRotation(
                    platform::engine::Quaternion::LookRotation(to.normalized()));
            }
            if (now >= nextShotTime) {
                // Counted from now, not from the time the shot was due, so a late shot is not
                // followed by a burst to catch up.
                nextShotTime = now + def.fireRate;
                KitAudio::PlayOneShot(audioSource, fireSound);
                // Aim worsens with distance: half the accuracy at the edge of attack range.
                const float chance =
                    def.accuracy *
                    (1.0f - 0.5f * distance / (def.attackRange > 0.0f ? def.attackRange : 1.0f));
                // With an accuracy of 0.6 the chance is 0.45 at half the range and 0.3 at its
                // edge. A miss has still played the sound and used up the interval.
                if (platform::engine::Random::value() < chance) {
                    player->ApplyDamage(def.damage);
                }
            }
            break;
        }
        case State::StartUp:
        case State::Dead:
            break;
    }
}

}  // namespace platform::fpskit
