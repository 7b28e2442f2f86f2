/*
 * Turns touching a pickup into an effect on the player. Collect runs a fixed sequence and calls
 * the virtual Apply for the rule of the concrete pickup. Apply both tests and changes the player,
 * so its true result means the effect has already happened; sound, trace and removal follow only
 * then. A false result leaves the pickup in place for a later try.
 */
#include "platform/fpskit/Pickup.h"

#include <algorithm>

#include "platform/engine/AudioRecord.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Trace.h"
#include "platform/fpskit/AmmoPickup.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/HealthPickup.h"
#include "platform/fpskit/KitAudio.h"
#include "platform/fpskit/KitHooks.h"
#include "platform/fpskit/ObjectPool.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponList.h"
#include "platform/fpskit/WeaponPickup.h"

namespace platform::fpskit {

bool Pickup::Collect(FPSPlayer& player) {
    // A pickup queued for destruction can still be reached until the engine removes it; without
    // this test a second call could apply its effect twice.
    if (player.dead || !isActiveAndEnabled() || gameObject().IsDestroyQueued()) {
        return false;
    }
    if (!Apply(player)) {
        return false;
    }
    if (pickupSound && KitAudio::soundOn()) {
        // Played at the pickup's place, by a source that outlives the pickup.
        if (player.audioSource) {
            player.audioSource->PlayOneShot(pickupSound, kSoundVolume);
        }
    }
    platform::engine::Trace::Record("pickup", gameObject().name());
    if (removeOnUse) {
        // Pooled objects are handed back before the pickup is destroyed, and the list is emptied
        // so that none is recycled twice.
        for (const Decoration& d : decorations) {
            if (ObjectPool::instance && d.object) {
                ObjectPool::instance->Recycle(d.poolIndex, d.object);
            }
        }
        decorations.clear();
        platform::engine::Object::Destroy(&gameObject());
    }
    return true;
}

bool WeaponPickup::Apply(FPSPlayer& player) {
    KitHooks& hooks = KitHooks::Get();
    if (!catalogueName.empty()) {
        // Tied to a catalogue weapon: only an owner may take it, and it gives nothing more.
        return !hooks.catalogueOwned || hooks.catalogueOwned(catalogueName);
    }
    WeaponList* weapons = player.weapons;
    if (weapons == nullptr) {
        return false;
    }
    Weapon* weapon = weapons->Slot(weaponNumber);
    if (weapon == nullptr) {
        return false;
    }
    // An owned weapon returns true even if no rounds were added. With 230 spare, a clip of 30 and
    // a maximum of 240, the spare count becomes 240, not 260.
    if (weapon->haveWeapon) {
        if (removeOnUse && !weapon->meleeSwing) {
            weapon->bulletsLeft =
                std::min(weapon->bulletsLeft + weapon->bulletsPerClip, weapon->maxAmmo);
        }
        return true;
    }
    return weapons->GiveWeapon(weaponNumber);
}

bool AmmoPickup::Apply(FPSPlayer& player) {
    if (player.weapons == nullptr) {
        return false;
    }
    // Number 0 stands for the weapon in hand, so the ammunition fits whatever is held.
    Weapon* weapon =
        weaponNumber == 0 ? player.weapons->current() : player.weapons->Slot(weaponNumber);
    if (weapon == nullptr || !weapon->haveWeapon || weapon->meleeSwing ||
        weapon->bulletsLeft >= weapon->maxAmmo) {
        return false;
    }
    weapon->bulletsLeft = std::min(weapon->bulletsLeft + amount, weapon->maxAmmo);
    return true;
}

bool HealthPickup::Apply(FPSPlayer& player) {
    if (player.hitPoints >= player.maximumHitPoints) {
        return false;
    }
    player.HealPlayer(healAmount);
    return true;
}

}  // namespace platform::fpskit
