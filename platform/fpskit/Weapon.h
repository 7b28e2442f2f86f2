#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"

namespace platform::engine {
class AudioClip;
}

namespace platform::fpskit {

// One weapon the player can carry, on its own object under the weapon holder; the object's
// name is the weapon's ("Frag Grenade" for the grenade). `weaponNumber` is its slot in the
// weapon list, numbered like the weapon catalogue's ids.
class Weapon : public platform::engine::Behaviour {
public:
    int weaponNumber = 0;
    // The player has it now.
    bool haveWeapon = false;
    // Can be dropped to make room for a picked-up weapon.
    bool droppable = true;
    bool meleeSwing = false;
    bool semiAuto = false;
    bool isGrenade = false;
    // The crosshair's aim assist works with it.
    bool aimAssist = true;
    // The player may keep moving while zoomed with it (false for scoped weapons).
    bool canMoveWhenZoomed = true;

    int bulletsPerClip = 30;
    // Rounds in the magazine.
    int ammo = 30;
    // Spare rounds.
    int bulletsLeft = 90;
    // Most spare rounds carried.
    int maxAmmo = 240;
    // Seconds between shots.
    float fireRate = 0.12f;
    float damage = 20.0f;
    float range = 120.0f;
    float reloadTime = 1.5f;
    // Pellets per shot (shotguns) and their spread, in degrees.
    int pellets = 1;
    float spread = 0.0f;
    float zoomFieldOfView = 40.0f;

    std::shared_ptr<platform::engine::AudioClip> fireSound;
    std::shared_ptr<platform::engine::AudioClip> reloadSound;

    bool reloading = false;
    float reloadDoneTime = 0.0f;
    float nextFireTime = 0.0f;
    // Fire must be released before a semi-automatic weapon fires again (unless auto-shoot).
    bool needsRelease = false;
};

}  // namespace platform::fpskit
