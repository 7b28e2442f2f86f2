#pragma once

#include "platform/engine/Behaviour.h"

namespace platform::fpskit {
class FPSPlayer;
}

// Joins the shooter kit to the game for one battle scene: the kit's calls out (enemy deaths,
// kills, headshots, grenade counts, auto-shoot, blood effect, the revive decision, the scope
// layout, catalogue ownership) go to the battle's objects and stored values; the kit's sound
// switch follows the audio manager's (at start and on "ON_VOLUME_CHANGED"); and at battle
// start the player's weapons are set from the catalogue and the trial weapon.
class BattleKitLink : public platform::engine::Behaviour {
public:
    static BattleKitLink* instance;

    platform::fpskit::FPSPlayer* player = nullptr;

    // Which weapons the player has: the catalogue's owned weapons, and the grenade while the
    // stored count is above 0. Weapons the player carries (picked up, trial) stay.
    void RefreshOwnedWeapons();
    // The battle-start rules: the trial weapon when one is stored (then forgotten), else the
    // equipped weapon when the player has it, else weapon number 1.
    void SetUpStartWeapons();
    // Re-reads the sound switch into the kit.
    void OnVolumeChanged();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void InstallHooks();
    bool installed_ = false;
};
