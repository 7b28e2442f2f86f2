/*
 * Passes a hit on one zone to the enemy that owns it, scaled by the zone's multiplier, and reports
 * whether it was a headshot.
 */
#include "platform/fpskit/BodyPart.h"

#include "platform/fpskit/CharacterDamage.h"
#include "platform/fpskit/KitHooks.h"

namespace platform::fpskit {

bool BodyPart::ApplyDamage(float damage, const platform::engine::Vector3& attackDirection,
                           const platform::engine::Vector3& attackerPosition,
                           bool mayCountHeadshot) {
    if (owner == nullptr || owner->dead) {
        return false;
    }
    const bool headshot = isHead && mayCountHeadshot;
    // The hook runs before the damage is dealt, so its listener hears of the headshot ahead of
    // anything the damage sets off.
    if (headshot) {
        KitHooks& hooks = KitHooks::Get();
        if (hooks.headshot) {
            hooks.headshot();
        }
    }
    owner->ApplyDamage(damage * damageMultiplier, attackDirection, attackerPosition);
    return headshot;
}

}  // namespace platform::fpskit
