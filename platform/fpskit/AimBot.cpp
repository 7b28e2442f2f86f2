/*
 * Turns what the scripted player finds in the scene into its input record: look, movement,
 * trigger, reload and use. Think clears the held inputs, then leaves them at rest, hands over to
 * the human aim, or steers at the nearest enemy; without an enemy it can pass on to GoForPickup.
 * Both ways of steering turn an offset into yaw and pitch, compare them with the look controller's
 * angles and limit the difference to what may be turned in this frame.
 */
#include "platform/fpskit/AimBot.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/LookController.h"
#include "platform/fpskit/NPCRegistry.h"
#include "platform/fpskit/Pickup.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"

namespace platform::fpskit {

using platform::engine::Vector3;

namespace {
// Degrees in a radian: atan2 answers in radians, while the look angles and turn limits are in
// degrees.
constexpr float kDegrees = 57.29577951308232f;
constexpr float kAimHeight = 1.62f;

// Brings an angle into [-180, 180), so a turn takes the short way round. 350 becomes 530, then
// 170, then -10. fmod keeps the sign of its input, hence the added turn for negative remainders:
// -190 becomes -10, then 350, then 170.
float WrapAngle(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f) {
        a += 360.0f;
    }
    return a - 180.0f;
}
}  // namespace

void AimBot::Think(float dt) {
    if (player == nullptr) {
        player = GetComponent<FPSPlayer>();
    }
    if (player == nullptr || player->dead) {
        return;
    }
    InputRecord& in = player->input;
    // Cleared before the mode is looked at, so that idling, or a frame that returns early, does
    // not keep moving or firing on the previous frame's values.
    in.moveX = in.moveY = in.lookX = in.lookY = 0.0f;
    in.fireHold = false;
    if (mode == Mode::Idle) {
        return;
    }
    if (mode == Mode::Human) {
        human.Think(*this, dt);
        return;
    }

    // The nearest live enemy.
    target = nullptr;
    const Vector3 eye = player->EyePosition();
    // Squared distances are compared, and the root is taken once, for the winner. Sight plays no
    // part in the choice: the nearest enemy is taken even behind a wall, and the blocked case
    // below then walks towards it.
    float best = 1e30f;
    if (NPCRegistry::instance) {
        for (EnemyAI* npc : NPCRegistry::instance->Npcs()) {
            if (npc->state == EnemyAI::State::Dead || npc->faction == 1) {
                continue;
            }
            const float d = (npc->transform().position() - eye).sqrMagnitude();
            if (d < best) {
                best = d;
                target = npc;
            }
        }
    }
    if (target == nullptr) {
        if (collectPickups) {
            GoForPickup(dt);
        }
        return;
    }
    const Vector3 aimPoint = target->transform().position() + Vector3{0.0f, kAimHeight, 0.0f};
    const Vector3 to = aimPoint - eye;
    const float flat = std::sqrt(to.x * to.x + to.z * to.z);
    // Yaw is 0 along +z and grows towards +x, so an offset of (1, 0, 1) asks for 45 degrees. Pitch
    // is measured against the horizontal distance and is positive upwards.
    const float wantYaw = std::atan2(to.x, to.z) * kDegrees;
    const float wantPitch = std::atan2(to.y, flat) * kDegrees;
    LookController* look = player->look;
    if (look == nullptr) {
        return;
    }
    // The look input is an angle divided by the sensitivity; zero or less counts as 1 to keep the
    // division defined.
    const float sensitivity = look->sensitivity > 0.0f ? look->sensitivity : 1.0f;
    // At 360 degrees per second and a frame of 0.02 s the limit is 7.2 degrees: an error of 30
    // turns 7.2 now, and an error of 5 is closed at once.
    const float maxTurn = turnSpeed * dt;
    const float yawError = WrapAngle(wantYaw - look->horizontalAngle);
    const float pitchError = wantPitch - look->verticalAngle;
    in.lookX = std::clamp(yawError, -maxTurn, maxTurn) / sensitivity;
    in.lookY = std::clamp(pitchError, -maxTurn, maxTurn) / sensitivity;

    const float distance = std::sqrt(best);
    // Only colliders on the default and props layers block the line, and triggers do not count.
    const bool clear = !platform::engine::Physics::Linecast(
        eye, aimPoint,
        platform::engine::LayerMask::Of(platform::engine::LayerMask::kDefault) |
            platform::engine::LayerMask::Of(platform::engine::LayerMask::kProps),
        platform::engine::QueryTriggerInteraction::Ignore);
    // With a preferred distance of 12 it walks forward beyond 18 and otherwise holds its ground,
    // unless the view is blocked.
    if (!clear || distance > preferredDistance * 1.5f) {
        in.moveY = 1.0f;
    }
    if (!clear) {
        // Blocked: step sideways round the obstacle, changing side now and then.
        blockedTime_ += dt;
        // The side changes after each 2.5 s of blocked time: +1 up to 2.5, -1 up to 5, and so on.
        // The time is not reset when the view clears, so the next obstacle carries on from there.
        in.moveX = static_cast<int>(blockedTime_ / 2.5f) % 2 == 0 ? 1.0f : -1.0f;
    }
    Weapon* weapon = player->weapons ? player->weapons->current() : nullptr;
    if (weapon == nullptr) {
        return;
    }
    // Melee weapons use a fixed reach of 2 instead of their own range.
    const bool inRange = weapon->meleeSwing ? distance < 2.0f : distance < weapon->range;
    // The errors are those from before this frame's turn, so firing waits for a frame that already
    // starts on target.
    const bool onTarget = std::fabs(yawError) < fireCone && std::fabs(pitchError) < fireCone;
    if (clear && inRange && onTarget) {
        // Semi-automatic weapons need the trigger let go between shots.
        in.fireHold = !(weapon->semiAuto && weapon->needsRelease);
    }
    if (!weapon->meleeSwing && weapon->ammo == 0 && !weapon->reloading) {
        in.reloadPress = true;
    }
}

// The profile is looked up before anything is assigned, so an unknown name leaves both mode and
// profile as they were.
bool AimBot::UseProfile(std::string_view name) {
    if (name == "aim" || name == "idle") {
        mode = name == "aim" ? Mode::Aim : Mode::Idle;
        return true;
    }
    const std::optional<BotProfile> profile = BotProfile::Named(name);
    if (!profile) {
        return false;
    }
    mode = Mode::Human;
    human.profile = *profile;
    return true;
}

// Keeps one chosen pickup between calls, and expects player to be set, as Think makes sure of.
void AimBot::GoForPickup(float dt) {
    pickupSearch_ -= dt;
    // With nothing chosen the search runs on every call; the half-second timer only spaces out the
    // reconsidering of a choice already made.
    if (pickup_ == nullptr || pickupSearch_ <= 0.0f) {
        pickupSearch_ = 0.5f;
        // References that no longer resolve are dropped, so the list does not grow with pickups
        // that are gone.
        std::erase_if(tried_, [](const platform::engine::ObjectRef<Pickup>& p) { return !p; });
        pickup_ = nullptr;
        float best = 1e30f;
        for (Pickup* candidate : platform::engine::Object::FindObjectsOfType<Pickup>()) {
            const bool triedBefore =
                std::any_of(tried_.begin(), tried_.end(),
                            [candidate](const auto& t) { return t.get() == candidate; });
            const float d =
                (candidate->transform().position() - player->transform().position()).sqrMagnitude();
            if (!triedBefore && d < best) {
                best = d;
                pickup_ = candidate;
            }
        }
    }
    LookController* look = player->look;
    if (pickup_ == nullptr || look == nullptr) {
        return;
    }
    InputRecord& in = player->input;
    const Vector3 eye = player->EyePosition();
    const Vector3 at = pickup_->transform().position() + Vector3{0.0f, 0.3f, 0.0f};
    const Vector3 to = at - eye;
    const float flat = std::sqrt(to.x * to.x + to.z * to.z);
    const float sensitivity = look->sensitivity > 0.0f ? look->sensitivity : 1.0f;
    const float maxTurn = turnSpeed * dt;
    const float yawError = WrapAngle(std::atan2(to.x, to.z) * kDegrees - look->horizontalAngle);
    const float pitchError = std::atan2(to.y, flat) * kDegrees - look->verticalAngle;
    in.lookX = std::clamp(yawError, -maxTurn, maxTurn) / sensitivity;
    in.lookY = std::clamp(pitchError, -maxTurn, maxTurn) / sensitivity;
    // Beyond 1.2 on the ground it walks, but only once it faces within 45 degrees of the pickup,
    // so it does not wander off while still turning.
    if (flat > 1.2f) {
        in.moveY = std::fabs(yawError) < 45.0f ? 1.0f : 0.0f;
        return;
    }
    // Use is pressed only when roughly looking at the pickup. It counts as tried whatever comes of
    // the press, and clearing the choice makes the next call search at once.
    if (std::fabs(yawError) < 10.0f && std::fabs(pitchError) < 10.0f) {
        in.usePress = true;
        tried_.push_back(pickup_);
        pickup_ = nullptr;
    }
}

}  // namespace platform::fpskit
