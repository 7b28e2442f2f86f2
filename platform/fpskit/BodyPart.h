#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vector3.h"

namespace platform::fpskit {

class CharacterDamage;

// A hit zone of an enemy, on a collider of its own: damage is multiplied and passed to the
// enemy's receiver; a hit on the head of a live enemy is a headshot (KitHooks::headshot).
class BodyPart : public platform::engine::Behaviour {
public:
    float damageMultiplier = 1.0f;
    bool isHead = false;
    CharacterDamage* owner = nullptr;

    // Returns whether this hit counted a headshot. `mayCountHeadshot` false still deals the
    // head's damage but counts nothing: a shot whose pellets already counted one on this enemy.
    bool ApplyDamage(float damage, const platform::engine::Vector3& attackDirection,
                     const platform::engine::Vector3& attackerPosition,
                     bool mayCountHeadshot = true);
};

}  // namespace platform::fpskit
