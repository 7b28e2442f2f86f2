#pragma once

#include "platform/engine/ObjectRef.h"
#include "platform/engine/Vector3.h"
#include "platform/fpskit/BotProfile.h"

namespace platform::fpskit {

class AimBot;
class EnemyAI;
class Weapon;

// The hands of a human-like scripted player (AimBot's human mode): it keeps to one target until
// that one falls, reacts after a delay, turns at a limited rate, aims with an error that shrinks
// while it tracks and wobbles meanwhile, goes for the head or the chest as the profile's share
// says, strafes, steps behind cover to reload or when hurt, carries its best weapon and reloads
// between fights. Randomness comes from the engine's generator only.
class HumanAim {
public:
    BotProfile profile;

    // Fills the bot's player input for this frame.
    void Think(AimBot& bot, float dt);

private:
    EnemyAI* ChooseTarget(AimBot& bot) const;
    void TakeTarget(EnemyAI* target);
    void Turn(AimBot& bot, float yawError, float pitchError, float dt) const;
    void Move(AimBot& bot, const platform::engine::Vector3& aimPoint, bool clear, float distance,
              float dt);
    // A spot a few metres away from which `aimPoint` cannot be seen; false when none is near.
    bool FindCover(AimBot& bot, const platform::engine::Vector3& aimPoint);
    // Selects the most damaging gun carried that still has rounds, once a second.
    void CarryBestWeapon(AimBot& bot, float dt);
    static float Firepower(const Weapon& weapon);

    platform::engine::ObjectRef<EnemyAI> target_;
    float reactionLeft_ = 0.0f;
    float tracking_ = 0.0f;
    bool aimHead_ = false;
    float wobbleYaw_ = 0.0f;
    float wobblePitch_ = 0.0f;
    float wobbleLeft_ = 0.0f;
    float strafeSide_ = 1.0f;
    float strafeLeft_ = 0.0f;
    float blockedTime_ = 0.0f;
    float weaponCheck_ = 0.0f;
    bool hasCover_ = false;
    platform::engine::Vector3 cover_{};
    float coverSearch_ = 0.0f;
};

}  // namespace platform::fpskit
