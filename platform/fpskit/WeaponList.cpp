/*
 * Runs the player's weapons as a small state machine that Tick advances by comparing stored
 * deadlines with Time::time(). Tick works in a fixed order: an off-hand grenade throw comes first
 * and holds back the rest, then a weapon switch, then reloading and firing the weapon in hand.
 * SelectWeapon, which GiveWeapon also calls, just records the wanted number and a deadline, so
 * currentWeapon changes in a later tick and not at the call. Fire and ThrowGrenade carry out what
 * Tick has decided, and the grenade count is read and written through KitHooks.
 */
#include "platform/fpskit/WeaponList.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/fpskit/BodyPart.h"
#include "platform/fpskit/Explosive.h"
#include "platform/fpskit/FPSPlayer.h"
#include "platform/fpskit/FpsWorld.h"
#include "platform/fpskit/KitAudio.h"
#include "platform/fpskit/KitHooks.h"
#include "platform/fpskit/Weapon.h"

namespace platform::fpskit {

using platform::engine::Physics;
using platform::engine::QueryTriggerInteraction;
using platform::engine::RaycastHit;
using platform::engine::Time;
using platform::engine::Vector3;

namespace {
constexpr float kMeleeRange = 2.0f;
}

// A number out of range and an empty entry in weaponOrder both come back as null, so callers test
// the result before using it.
Weapon* WeaponList::Slot(int number) const {
    if (number < 0 || number >= static_cast<int>(weaponOrder.size())) {
        return nullptr;
    }
    return weaponOrder[static_cast<std::size_t>(number)];
}

bool WeaponList::HasWeapon(int number) const {
    const Weapon* w = Slot(number);
    return w && w->haveWeapon;
}

void WeaponList::SetHave(int number, bool has) {
    if (Weapon* w = Slot(number)) {
        w->haveWeapon = has;
    }
}

Weapon* WeaponList::FindByName(std::string_view name) const {
    for (Weapon* w : weaponOrder) {
        if (w && w->gameObject().name() == name) {
            return w;
        }
    }
    return nullptr;
}

bool WeaponList::SelectWeapon(int number) {
    if (!HasWeapon(number)) {
        return false;
    }
    // A call during a running switch replaces the pending number and restarts the timer. Changing
    // to another weapon takes 0.2 s to lower and 0.2 s to raise, 0.4 s in all; choosing the
    // current one takes 0.2 s.
    pendingWeapon_ = number;
    switching = true;
    const float now = Time::time();
    if (number == currentWeapon) {
        // Already in hand: only the raise.
        raising_ = true;
        switchEnd_ = now + kRaiseSeconds;
    } else {
        raising_ = false;
        switchEnd_ = now + kLowerSeconds;
    }
    // currentWeapon still names the outgoing weapon here, so its reload is the one cancelled.
    // Rounds move only when a reload finishes, so cancelling loses none.
    if (Weapon* w = current()) {
        w->reloading = false;
    }
    return true;
}

int WeaponList::CountWeapons() {
    int count = 0;
    for (Weapon* w : weaponOrder) {
        // Grenades and weapon number 0 do not count toward maxWeapons.
        if (w && w->haveWeapon && !w->isGrenade && w->weaponNumber != 0) {
            ++count;
        }
    }
    totalWeapons = count;
    return count;
}

bool WeaponList::GiveWeapon(int number) {
    Weapon* w = Slot(number);
    if (w == nullptr) {
        return false;
    }
    // A weapon already owned skips this block: nothing is dropped, its ammunition stays as it is,
    // and it is just selected.
    if (!w->haveWeapon) {
        if (CountWeapons() >= maxWeapons) {
            Weapon* drop = nullptr;
            Weapon* held = current();
            if (held && held->droppable && !held->isGrenade && held != w) {
                drop = held;
            } else {
                for (Weapon* candidate : weaponOrder) {
                    if (candidate && candidate != w && candidate->haveWeapon &&
                        candidate->droppable && !candidate->isGrenade) {
                        drop = candidate;
                        break;
                    }
                }
            }
            // No flag has changed yet, so refusing here leaves the player's weapons as they were.
            if (drop == nullptr) {
                return false;
            }
            drop->haveWeapon = false;
        }
        w->haveWeapon = true;
        w->ammo = w->bulletsPerClip;
    }
    // The count above was taken before the drop and the gift, so totalWeapons is refreshed here.
    // SelectWeapon cannot refuse, since haveWeapon is set by now.
    CountWeapons();
    SelectWeapon(number);
    return true;
}

// Ends a finished throw as well as a pull. The grenade count is lowered only on entering state 2,
// so cancelling during the pull costs no grenade.
void WeaponList::CancelGrenade() {
    pullGrenadeState = 0;
    offhandThrowActive = false;
}

void WeaponList::StartReload(Weapon& weapon) {
    // These checks let callers ask for a reload without testing first. Asking again during a
    // reload does not push back its end.
    if (weapon.reloading || weapon.meleeSwing || weapon.isGrenade || weapon.bulletsLeft <= 0 ||
        weapon.ammo >= weapon.bulletsPerClip) {
        return;
    }
    weapon.reloading = true;
    weapon.reloadDoneTime = Time::time() + weapon.reloadTime;
}

void WeaponList::Tick(FPSPlayer& player, float /*dt*/) {
    const float now = Time::time();
    InputRecord& in = player.input;
    KitHooks& hooks = KitHooks::Get();

    // Off-hand grenade: pull, then throw.
    if (in.grenadeHold && pullGrenadeState == 0) {
        if (hooks.GrenadeCount() > 0 && !switching) {
            pullGrenadeState = 1;
            offhandThrowActive = true;
            grenadeStateEnd_ = now + kGrenadePullSeconds;
        } else if (hooks.GrenadeCount() <= 0) {
            in.grenadeHold = false;
        }
    }
    // A pull begun at t = 10.0 releases the grenade at about 10.4 and returns to idle at about
    // 10.7. Clearing grenadeHold keeps the same request from starting another throw once the state
    // is 0 again.
    if (pullGrenadeState == 1 && now >= grenadeStateEnd_) {
        pullGrenadeState = 2;
        in.grenadeHold = false;
        grenadeStateEnd_ = now + kGrenadeThrowSeconds;
        ThrowGrenade(player);
    } else if (pullGrenadeState == 2 && now >= grenadeStateEnd_) {
        CancelGrenade();
    }
    // Switch and reload deadlines are absolute times, so one that passes during the throw takes
    // effect once the state is back to 0.
    if (pullGrenadeState != 0) {
        return;
    }

    if (switching) {
        // The swap falls between lowering and raising. The new weapon is current during its raise,
        // but cannot fire or reload until the raise ends.
        if (!raising_ && now >= switchEnd_) {
            currentWeapon = pendingWeapon_;
            raising_ = true;
            switchEnd_ = now + kRaiseSeconds;
        } else if (raising_ && now >= switchEnd_) {
            currentWeapon = pendingWeapon_;
            switching = false;
            pendingWeapon_ = -1;
        }
        return;
    }

    Weapon* weapon = current();
    if (weapon == nullptr || !weapon->haveWeapon) {
        return;
    }
    if (weapon->reloading && now >= weapon->reloadDoneTime) {
        // Moves what the magazine lacks or what the reserve holds, whichever is less: with 12 of
        // 30 loaded and 10 in reserve, take is 10, leaving 22 and 0.
        const int take = std::min(weapon->bulletsPerClip - weapon->ammo, weapon->bulletsLeft);
        weapon->ammo += take;
        weapon->bulletsLeft -= take;
        weapon->reloading = false;
    }
    if (in.reloadPress) {
        StartReload(*weapon);
    }

    bool wantFire = in.fireHold;
    // Fire sets needsRelease after every shot, and only a tick with the trigger up clears it. That
    // gives a semi-automatic weapon one shot per press, unless AutoShoot lifts the limit.
    if (!in.fireHold) {
        weapon->needsRelease = false;
    }
    if (weapon->semiAuto && weapon->needsRelease && !hooks.AutoShoot()) {
        wantFire = false;
    }
    if (!wantFire || weapon->reloading || now < weapon->nextFireTime) {
        return;
    }
    if (weapon->isGrenade) {
        if (hooks.GrenadeCount() > 0) {
            // The wait is never shorter than the throw time: a fireRate of 0.1 still gives 0.3 s.
            weapon->nextFireTime = now + std::max(weapon->fireRate, kGrenadeThrowSeconds);
            weapon->needsRelease = true;
            ThrowGrenade(player);
        }
        return;
    }
    if (!weapon->meleeSwing && weapon->ammo <= 0) {
        StartReload(*weapon);
        return;
    }
    Fire(player, *weapon);
    // The last round starts the reload at once, without waiting for another trigger pull.
    if (!weapon->meleeSwing && weapon->ammo <= 0) {
        StartReload(*weapon);
    }
}

WeaponList::WeaponList() {
    // Room for 16 enemies up front, so a blast that counts no more headshots than that allocates
    // nothing.
    headshotsTaken_.reserve(16);
}

void WeaponList::Fire(FPSPlayer& player, Weapon& weapon) {
    const float now = Time::time();
    weapon.nextFireTime = now + weapon.fireRate;
    weapon.needsRelease = true;
    // One round per shot, whatever the pellet count. Tick calls this only with ammo above zero or
    // for a melee swing, so the count does not go negative here.
    if (!weapon.meleeSwing) {
        --weapon.ammo;
    }
    KitAudio::PlayOneShot(player.audioSource, weapon.fireSound);
    const Vector3 eye = player.EyePosition();
    const Vector3 forward = player.ViewForward();
    const float range = weapon.meleeSwing ? kMeleeRange : weapon.range;
    const int pellets = weapon.pellets < 1 ? 1 : weapon.pellets;
    // One blast counts at most one headshot per enemy, however many pellets find the head.
    std::vector<const CharacterDamage*>& headshotTaken = headshotsTaken_;
    headshotTaken.clear();
    for (int i = 0; i < pellets; ++i) {
        Vector3 dir = forward;
        // Each pellet gets its own yaw and pitch, turned from straight ahead and then by the
        // camera's rotation, so the scatter follows the view.
        if (weapon.spread > 0.0f) {
            const float yaw = platform::engine::Random::Range(-weapon.spread, weapon.spread);
            const float pitch = platform::engine::Random::Range(-weapon.spread, weapon.spread);
            dir = player.cameraTransform
                      ? player.cameraTransform->rotation() *
                            (platform::engine::Quaternion::Euler(pitch, yaw, 0.0f) *
                             Vector3::forward())
                      : forward;
        }
        RaycastHit hit;
        if (!Physics::Raycast(eye, dir, hit, range, hitMask, QueryTriggerInteraction::Ignore)) {
            continue;
        }
        platform::engine::GameObject& target = hit.collider->gameObject();
        if (auto* part = target.GetComponent<BodyPart>()) {
            const CharacterDamage* enemy = part->owner;
            const bool counted =
                std::find(headshotTaken.begin(), headshotTaken.end(), enemy) != headshotTaken.end();
            // The last argument allows a headshot to count only while this enemy is not in the
            // list. A true result adds the enemy, so later pellets of the same blast pass false.
            if (part->ApplyDamage(weapon.damage, dir, eye, !counted)) {
                headshotTaken.push_back(enemy);
            }
            player.RefreshHitMarker();
            ImpactEffects::Play(hit.point, hit.normal, true);
            continue;
        }
        bool damaged = false;
        // The first kind found on the object or its parents takes the damage, so one pellet never
        // damages two of them.
        if (auto* explosive = target.GetComponentInParent<Explosive>()) {
            explosive->ApplyDamage(weapon.damage);
            damaged = true;
        } else if (auto* breakable = target.GetComponentInParent<Breakable>()) {
            breakable->ApplyDamage(weapon.damage);
            damaged = true;
        } else if (auto* mine = target.GetComponentInParent<Mine>()) {
            mine->ApplyDamage(weapon.damage);
            damaged = true;
        }
        if (damaged) {
            player.RefreshHitMarker();
        }
        ImpactEffects::Play(hit.point, hit.normal, false);
    }
}

void WeaponList::ThrowGrenade(FPSPlayer& player) {
    KitHooks& hooks = KitHooks::Get();
    // Read again here because the count may have changed during the pull.
    const int count = hooks.GrenadeCount();
    if (count <= 0) {
        return;
    }
    if (hooks.setGrenadeCount) {
        hooks.setGrenadeCount(count - 1);
    }
    if (FpsWorld::instance) {
        const Vector3 forward = player.ViewForward();
        // Starts 0.6 in front of the eye, and the added 3 upward gives an arc even when the view
        // is level.
        FpsWorld::instance->ThrowGrenade(
            player.EyePosition() + forward * 0.6f,
            forward * FpsWorld::kGrenadeSpeed + Vector3{0.0f, 3.0f, 0.0f});
    }
    platform::engine::Trace::Record("weapon", "grenade thrown");
}

}  // namespace platform::fpskit
