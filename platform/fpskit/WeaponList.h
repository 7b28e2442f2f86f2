#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/LayerMask.h"

namespace platform::fpskit {

class CharacterDamage;
class FPSPlayer;
class Weapon;

// The player's weapons by slot number (the catalogue's ids), with the "has" flags, the current
// weapon, a selection step over several frames, magazines and reload, fire rate, melee and the
// grenade thrown with the off hand. The grenade slot's weapon is named "Frag Grenade"; throwing
// lowers the stored grenade count through KitHooks.
class WeaponList : public platform::engine::Behaviour {
public:
    WeaponList();
    static constexpr float kLowerSeconds = 0.2f;
    static constexpr float kRaiseSeconds = 0.2f;
    static constexpr float kGrenadePullSeconds = 0.4f;
    static constexpr float kGrenadeThrowSeconds = 0.3f;

    // Index = weapon number; null where no weapon has that number.
    std::vector<Weapon*> weaponOrder;
    int currentWeapon = 0;
    // Most weapons carried at once (the grenade and empty hands not counted).
    int maxWeapons = 10;
    // Weapons carried, as last recounted.
    int totalWeapons = 0;
    // Grenade throw: 0 idle, 1 pulling the pin, 2 throwing.
    int pullGrenadeState = 0;
    bool offhandThrowActive = false;
    // A selection step is running.
    bool switching = false;
    std::int32_t hitMask =
        platform::engine::LayerMask::Everything &
        ~platform::engine::LayerMask::Of(platform::engine::LayerMask::kPlayer) &
        ~platform::engine::LayerMask::Of(platform::engine::LayerMask::kIgnoreRaycast) &
        ~platform::engine::LayerMask::Of(platform::engine::LayerMask::kTargetAim) &
        ~platform::engine::LayerMask::Of(platform::engine::LayerMask::kPickup) &
        ~platform::engine::LayerMask::Of(platform::engine::LayerMask::kLadder);

    // Null when none.
    Weapon* Slot(int number) const;
    Weapon* current() const { return Slot(currentWeapon); }
    bool HasWeapon(int number) const;
    void SetHave(int number, bool has);
    // The first weapon of that object name; null when none.
    Weapon* FindByName(std::string_view name) const;

    // Starts the selection step: the current weapon lowers, then `number` raises. A number the
    // player does not have is refused (false).
    bool SelectWeapon(int number);
    // Counts the weapons carried into totalWeapons.
    int CountWeapons();
    // Gives the weapon of `number`: when the player already carries maxWeapons weapons, the
    // current weapon (or else the first droppable one) is dropped to make room. Selects it.
    // False when there is no such slot or no room can be made.
    bool GiveWeapon(int number);
    // Stops a grenade throw being pulled.
    void CancelGrenade();

    // One frame of firing, reloading, switching and throwing (the player calls it).
    void Tick(FPSPlayer& player, float dt);

private:
    void Fire(FPSPlayer& player, Weapon& weapon);
    void StartReload(Weapon& weapon);
    void ThrowGrenade(FPSPlayer& player);

    int pendingWeapon_ = -1;
    float switchEnd_ = 0.0f;
    bool raising_ = false;
    float grenadeStateEnd_ = 0.0f;
    int weaponBeforeGrenade_ = -1;
    // The enemies one blast has already counted a headshot for, reused from shot to shot.
    std::vector<const CharacterDamage*> headshotsTaken_;
};

}  // namespace platform::fpskit
