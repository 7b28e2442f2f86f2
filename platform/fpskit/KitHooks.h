#pragma once

#include <functional>
#include <string_view>

namespace platform::fpskit {

class FPSPlayer;

// The kit's calls out to the game that runs it. The kit knows nothing of the game: the battle
// installs these while it runs and clears them when it ends; an empty hook means "no game",
// with the default given for each. A process reset clears them.
class KitHooks {
public:
    static KitHooks& Get();

    // Enemies wait in their start-up while this holds (default: false).
    std::function<bool()> battleFailed;
    // Enemies still to kill in the battle; 1 makes every enemy's death slow (default: 0).
    std::function<int()> remainingEnemies;
    // An enemy's hit points reached zero.
    std::function<void()> enemyKilled;
    // A headshot landed on a live enemy.
    std::function<void()> headshot;
    // A non-player character left the registry; `faction` 1 is the player's side.
    std::function<void(int faction)> npcLeft;
    // Stored grenade count and its setter (default: 0, nothing stored).
    std::function<int()> grenadeCount;
    std::function<void(int)> setGrenadeCount;
    // Semi-automatic weapons keep firing while fire is held (default: false).
    std::function<bool()> autoShoot;
    // Which blood effect flesh hits play (default: 0).
    std::function<int()> bloodEffect;
    // The player's hit points fell below 1: the hook decides on a revive and answers through
    // FPSPlayer::ReviveAnswer. Without it the player dies at once.
    std::function<void(FPSPlayer&)> playerDying;
    // Weapon selected after a revive (default: the current one).
    std::function<int()> reviveWeapon;
    // Called by the player every frame: on = the current weapon cannot move while zoomed and
    // the player is zoomed.
    std::function<void(bool)> scopeLayout;
    // A weapon pickup tied to a catalogue weapon: does the player own it (default: true).
    std::function<bool(std::string_view catalogueName)> catalogueOwned;

    void Clear();

    // Shortcuts that apply the defaults.
    bool IsBattleFailed() const { return battleFailed && battleFailed(); }
    int RemainingEnemies() const { return remainingEnemies ? remainingEnemies() : 0; }
    int GrenadeCount() const { return grenadeCount ? grenadeCount() : 0; }
    bool AutoShoot() const { return autoShoot && autoShoot(); }
    int BloodEffect() const { return bloodEffect ? bloodEffect() : 0; }
};

}  // namespace platform::fpskit
