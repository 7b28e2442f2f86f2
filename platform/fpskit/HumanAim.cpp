/*
 * Plays one frame for a bot by writing movement, look, reload and fire into the player's
 * InputRecord. Think rechecks the weapon, picks a target, moves, and then turns and fires once the
 * reaction delay is over. The target is held across frames, and a change of target restarts the
 * delay, the aim error and the cover state. Fields are set here but not cleared, so a value left
 * in the record from an earlier frame stays in force unless the caller resets it.
 */
#include "platform/fpskit/HumanAim.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Physics.h"
#include "platform/engine/Random.h"
#include "platform/fpskit/AimBot.h"
#include "platform/fpskit/EnemyAI.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/LookController.h"
#include "platform/fpskit/NPCRegistry.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"

namespace platform::fpskit {

using platform::engine::Random;
using platform::engine::Vector3;

namespace {
// Degrees per radian (180 / pi): multiplies atan2 results and divides look angles.
constexpr float kDegrees = 57.29577951308232f;
constexpr float kPi = 3.14159265358979f;
// Height above an enemy's feet of its head's hit zone.
constexpr float kHeadHeight = 1.65f;
constexpr float kCoverStep = 3.5f;

// Folds an angle into [-180, 180) so that a turn takes the short way round: 350 becomes fmod(530,
// 360) = 170, then -10. fmod keeps the sign of its input, hence the correction: -190 gives -10,
// then 350, then 170.
float WrapAngle(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f) {
        a += 360.0f;
    }
    return a - 180.0f;
}

// The ground layer is left out, so floors on it do not block a line.
std::int32_t SightMask() {
    using platform::engine::LayerMask;
    return LayerMask::Of(LayerMask::kDefault) | LayerMask::Of(LayerMask::kProps);
}

bool Blocked(const Vector3& from, const Vector3& to) {
    return platform::engine::Physics::Linecast(from, to, SightMask(),
                                               platform::engine::QueryTriggerInteraction::Ignore);
}

// Faction 1 is the player's own side. Null is accepted, so target_.get() can be passed unchecked.
bool Fighting(const EnemyAI* npc) {
    return npc != nullptr && npc->state != EnemyAI::State::Dead && npc->faction != 1;
}
}  // namespace

void HumanAim::Think(AimBot& bot, float dt) {
    FPSPlayer& player = *bot.player;
    InputRecord& in = player.input;
    // Comes before the early returns, so its timer also runs between fights.
    CarryBestWeapon(bot, dt);
    Weapon* weapon = player.weapons ? player.weapons->current() : nullptr;

    EnemyAI* target = ChooseTarget(bot);
    if (target != target_.get()) {
        TakeTarget(target);
    }
    bot.target = target;
    if (target == nullptr) {
        // Between fights: a full magazine before the next one, then the pickups.
        if (weapon != nullptr && !weapon->meleeSwing && !weapon->reloading &&
            weapon->ammo < weapon->bulletsPerClip && weapon->bulletsLeft > 0) {
            in.reloadPress = true;
        }
        if (bot.collectPickups) {
            bot.GoForPickup(dt);
        }
        return;
    }

    const Vector3 eye = player.EyePosition();
    const Vector3 aimPoint = target->transform().position() +
                             Vector3{0.0f, aimHead_ ? kHeadHeight : profile.bodyHeight, 0.0f};
    const Vector3 to = aimPoint - eye;
    const float distance = to.magnitude();
    const bool clear = !Blocked(eye, aimPoint);
    // Runs before the reaction check, so the player already advances or seeks cover during the
    // delay; only the strafe waits for it.
    Move(bot, aimPoint, clear, distance, dt);
    if (reactionLeft_ > 0.0f) {
        reactionLeft_ -= dt;
        return;
    }
    tracking_ += dt;
    wobbleLeft_ -= dt;
    // Picks a random direction of length 1; `error` below scales it to degrees. The offset then
    // holds until the next draw.
    if (wobbleLeft_ <= 0.0f) {
        wobbleLeft_ = profile.wobbleSeconds;
        const float angle = Random::Range(0.0f, 2.0f * kPi);
        wobbleYaw_ = std::cos(angle);
        wobblePitch_ = std::sin(angle);
    }
    // Decays from startError towards settledError: with 6 and 1 degrees, tracking for one
    // settleSeconds leaves about 1 + 5 * 0.37 = 2.8 degrees.
    const float error = profile.settledError + (profile.startError - profile.settledError) *
                                                   std::exp(-tracking_ / profile.settleSeconds);
    LookController* look = player.look;
    if (look == nullptr) {
        return;
    }
    const float flat = std::sqrt(to.x * to.x + to.z * to.z);
    // Yaw 0 looks along +z and grows to the right, so x comes first: a target straight along +x
    // gives 90.
    const float wantYaw = std::atan2(to.x, to.z) * kDegrees + wobbleYaw_ * error;
    const float wantPitch = std::atan2(to.y, flat) * kDegrees + wobblePitch_ * error;
    // Only yaw needs wrapping: atan2 jumps between 180 and -180 behind the player, while pitch has
    // no such seam.
    const float yawError = WrapAngle(wantYaw - look->horizontalAngle);
    const float pitchError = wantPitch - look->verticalAngle;
    Turn(bot, yawError, pitchError, dt);

    if (weapon == nullptr) {
        return;
    }
    if (!weapon->meleeSwing && weapon->ammo == 0 && !weapon->reloading) {
        in.reloadPress = true;
        return;
    }
    const bool inRange = weapon->meleeSwing ? distance < 2.0f : distance < weapon->range;
    // Measured before this frame's turn and against the wobbling aim point, so a shot can go off
    // while the view is still `error` degrees beside the enemy.
    const bool onTarget =
        std::fabs(yawError) < profile.fireCone && std::fabs(pitchError) < profile.fireCone;
    if (clear && inRange && onTarget && !hasCover_) {
        // False while needsRelease is set: this lets go of the trigger so that a semi-automatic
        // weapon can fire again.
        in.fireHold = !(weapon->semiAuto && weapon->needsRelease);
    }
}

// Keeps the held target while it fights and is still registered, otherwise takes the nearest by
// squared distance, which orders like distance without the root. Walls are not considered, so the
// choice may be out of sight. Null when there is no registry or nobody to fight.
EnemyAI* HumanAim::ChooseTarget(AimBot& bot) const {
    // A player finishes the enemy it is fighting before it looks for the next.
    const NPCRegistry* registry = NPCRegistry::instance;
    if (registry == nullptr) {
        return nullptr;
    }
    EnemyAI* current = target_.get();
    if (Fighting(current) && std::find(registry->Npcs().begin(), registry->Npcs().end(), current) !=
                                 registry->Npcs().end()) {
        return current;
    }
    const Vector3 eye = bot.player->EyePosition();
    EnemyAI* best = nullptr;
    float bestDistance = 1e30f;
    for (EnemyAI* npc : registry->Npcs()) {
        if (!Fighting(npc)) {
            continue;
        }
        const float d = (npc->transform().position() - eye).sqrMagnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = npc;
        }
    }
    return best;
}

// Zeroing wobbleLeft_ forces a fresh wobble on the first aiming frame. Head or body is drawn once
// here, so the aim point does not jump during a fight.
void HumanAim::TakeTarget(EnemyAI* target) {
    target_ = target;
    tracking_ = 0.0f;
    wobbleLeft_ = 0.0f;
    hasCover_ = false;
    if (target == nullptr) {
        return;
    }
    reactionLeft_ = profile.reactionSeconds * Random::Range(0.8f, 1.3f);
    aimHead_ = Random::value() < profile.headShare;
}

// Turns by a share of the error, capped by the turn speed. With turnGain 10, turnSpeed 200 and dt
// 0.02 the share is 0.2 and the cap 4 degrees: an error of 10 turns 2, an error of 30 turns 4
// instead of 6. The share stops at 1 so a long frame cannot overshoot. The caller must have
// checked that `look` is not null.
void HumanAim::Turn(AimBot& bot, float yawError, float pitchError, float dt) const {
    const LookController& look = *bot.player->look;
    const float sensitivity = look.sensitivity > 0.0f ? look.sensitivity : 1.0f;
    const float maxTurn = profile.turnSpeed * dt;
    const float share = std::min(1.0f, profile.turnGain * dt);
    InputRecord& in = bot.player->input;
    in.lookX = std::clamp(yawError * share, -maxTurn, maxTurn) / sensitivity;
    in.lookY = std::clamp(pitchError * share, -maxTurn, maxTurn) / sensitivity;
}

void HumanAim::Move(AimBot& bot, const Vector3& aimPoint, bool clear, float distance, float dt) {
    FPSPlayer& player = *bot.player;
    InputRecord& in = player.input;
    const Weapon* weapon = player.weapons ? player.weapons->current() : nullptr;
    const bool reloading = weapon != nullptr && weapon->reloading;
    const bool hurt = player.hitPoints < profile.coverHealth * player.maximumHitPoints;
    // A search needs the enemy in view and runs at most every half second, as it can cost sixteen
    // linecasts. Once the view is blocked the spot is kept, until the player is neither reloading
    // nor hurt.
    if (profile.coverHealth > 0.0f && (reloading || hurt) && clear) {
        coverSearch_ -= dt;
        if (!hasCover_ && coverSearch_ <= 0.0f) {
            coverSearch_ = 0.5f;
            hasCover_ = FindCover(bot, aimPoint);
        }
    } else if (!reloading && !hurt) {
        hasCover_ = false;
    }
    if (hasCover_) {
        // Walk to the cover: the look stays on the enemy, so the walk is turned into the view's
        // strafe and forward axes.
        Vector3 way = cover_ - player.transform().position();
        way.y = 0.0f;
        // Close enough: the axes stay untouched, so the player does not jitter around the spot.
        if (way.magnitude() < 0.4f) {
            return;
        }
        const float yaw = player.look ? player.look->horizontalAngle / kDegrees : 0.0f;
        const Vector3 forward{std::sin(yaw), 0.0f, std::cos(yaw)};
        const Vector3 right{std::cos(yaw), 0.0f, -std::sin(yaw)};
        const Vector3 dir = way.normalized();
        in.moveY = Vector3::Dot(dir, forward);
        in.moveX = Vector3::Dot(dir, right);
        return;
    }
    // With a preferredDistance of 10 the player closes in beyond 15 and otherwise holds its
    // distance.
    if (!clear || distance > profile.preferredDistance * 1.5f) {
        in.moveY = 1.0f;
    }
    if (!clear) {
        blockedTime_ += dt;
        // Changes side after every 2.5 seconds of blocked time, to get round what is in the way:
        // right until 2.5, left until 5. The time adds up over separate blocked spells.
        in.moveX = static_cast<int>(blockedTime_ / 2.5f) % 2 == 0 ? 1.0f : -1.0f;
        return;
    }
    if (profile.strafe > 0.0f && reactionLeft_ <= 0.0f) {
        strafeLeft_ -= dt;
        if (strafeLeft_ <= 0.0f) {
            strafeLeft_ = profile.strafeSeconds * Random::Range(0.6f, 1.4f);
            strafeSide_ = -strafeSide_;
        }
        in.moveX = strafeSide_ * profile.strafe;
    }
}

// Tries a ring of spots 45 degrees apart and takes the first that can be reached in a straight
// line at chest height and hides the aim point from eye height. `cover_` changes only on success.
bool HumanAim::FindCover(AimBot& bot, const Vector3& aimPoint) {
    const Vector3 from = bot.player->transform().position();
    const Vector3 eyeLift = bot.player->EyePosition() - from;
    // Eight directions, starting at a random one so it does not always run the same way.
    const int first = Random::Range(0, 8);
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>((first + i) % 8) * kPi / 4.0f;
        const Vector3 spot = from + Vector3{std::sin(angle), 0.0f, std::cos(angle)} * kCoverStep;
        const Vector3 chest = from + Vector3{0.0f, 1.0f, 0.0f};
        const Vector3 spotChest = spot + Vector3{0.0f, 1.0f, 0.0f};
        if (Blocked(chest, spotChest)) {
            continue;  // no straight way there
        }
        if (Blocked(spot + eyeLift, aimPoint)) {
            cover_ = spot;
            return true;
        }
    }
    return false;
}

void HumanAim::CarryBestWeapon(AimBot& bot, float dt) {
    weaponCheck_ -= dt;
    WeaponList* weapons = bot.player->weapons;
    if (weaponCheck_ > 0.0f || weapons == nullptr || weapons->switching ||
        weapons->pullGrenadeState != 0) {
        return;
    }
    // Set only after the checks above, so a weapon switch or a pulled grenade delays the check by
    // frames, while a reload costs the full second.
    weaponCheck_ = 1.0f;
    const Weapon* current = weapons->current();
    if (current != nullptr && current->reloading) {
        return;
    }
    int best = -1;
    // A weapon in hand without rounds counts as -1, so any usable one beats it.
    float bestPower =
        current != nullptr && (current->ammo > 0 || current->bulletsLeft > 0 || current->meleeSwing)
            ? Firepower(*current)
            : -1.0f;
    for (std::size_t number = 0; number < weapons->weaponOrder.size(); ++number) {
        const Weapon* weapon = weapons->weaponOrder[number];
        if (weapon == nullptr || !weapon->haveWeapon || weapon->isGrenade || weapon == current ||
            (weapon->ammo == 0 && weapon->bulletsLeft == 0 && !weapon->meleeSwing)) {
            continue;
        }
        const float power = Firepower(*weapon);
        // The 5% margin stops swaps between near equals: against 100, another weapon needs more
        // than 105.
        if (power > bestPower * 1.05f) {
            bestPower = power;
            best = static_cast<int>(number);
        }
    }
    if (best >= 0) {
        weapons->SelectWeapon(best);
    }
}

// The default weapon gives 20 * 1 / 0.12 = 167, or 16.7 as melee. The floor of 0.05 keeps a zero
// fireRate from dividing by zero.
float HumanAim::Firepower(const Weapon& weapon) {
    // Damage per second, with a melee weapon as a last resort.
    const float perSecond =
        weapon.damage * static_cast<float>(weapon.pellets) / std::max(weapon.fireRate, 0.05f);
    return weapon.meleeSwing ? perSecond * 0.1f : perSecond;
}

}  // namespace platform::fpskit
