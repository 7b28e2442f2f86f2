/*
 * Passes a hit on a body zone to the enemy owning it, scaled by the zone's multiplier: 20 damage
 * at 3.0 costs 60 hit points.
 */
#include "platform/fpskit/BodyPart.h"

#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/KitHooks.h"

namespace platform::fpskit {

void BodyPart::ApplyDamage(float damage, const platform::engine::Vector3& attackDirection,
                           const platform::engine::Vector3& attackerPosition) {
    if (owner == nullptr || owner->dead) {
        return;
    }
    // Reported before the damage, so a killing headshot reaches this hook ahead of enemyKilled.
    if (isHead) {
        KitHooks& hooks = KitHooks::Get();
        if (hooks.headshot) {
            hooks.headshot();
        }
    }
    owner->ApplyDamage(damage * damageMultiplier, attackDirection, attackerPosition);
}

}  // namespace platform::fpskit
