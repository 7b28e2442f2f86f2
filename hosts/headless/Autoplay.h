#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "battle/BattleRun.h"

namespace headless {

// `waveshot autoplay`: plays battles one after another as a player would. From the hall it opens
// the map screen, picks the map, and starts the level the level screen offers (the highest one
// reached); the scripted player fights each battle; at the settlement it doubles the coins when a
// rewarded video is available, then goes on to the next level (or retries a lost one) with the
// settlement's own button, and after the last battle goes home to the hall. Every step goes
// through the real screens, so a broken screen stops the session with the reason.
class Autoplay {
public:
    struct Options {
        int battles = 3;
        // 1 to 4; 0 plays the highest map that is open.
        int map = 0;
        // The scripted player's profile: "aim", "casual", "skilled" or "idle".
        std::string bot = "aim";
        // Spends coins between battles on the weapons screen (the human profiles do).
        bool shop = false;
        // Per-battle rows for balance analysis; empty for none.
        std::filesystem::path csv;
        // The folder of the balance report (BalanceReport); empty for none.
        std::filesystem::path report;
        // An earlier report's folder to compare the report with; empty for none.
        std::filesystem::path compare;
    };

    // What a battle brought and what was bought after it.
    struct Battle {
        BattleRun::Result result;
        int kits = 0;
        int grenades = 0;
        // Health lost in the battle, in hit points.
        int damageTaken = 0;
        // The balance after the battle's coins and after shopping.
        int balance = 0;
        std::vector<std::string> bought;
    };

    struct Summary {
        std::vector<BattleRun::Result> battles;
        std::vector<Battle> rows;
        int wins = 0;
        int coins = 0;
        // The highest level reached on each map after the session.
        std::vector<int> levels;
    };

    // Exit status: 0 when every battle was played, 1 when the session stopped early (with the
    // reason on `err`).
    static int Run(const HostOptions& host, const Options& options, std::ostream& out,
                   std::ostream& err);
    // The session on a started game whose hall is up; throws ScenarioError when a screen does
    // not behave as a player would expect. One line per battle goes to `out`.
    static Summary Play(const Options& options, std::ostream& out);
};

}  // namespace headless
