#pragma once

#include <iosfwd>
#include <string>

#include "HostOptions.h"

namespace headless {

// `waveshot battle`: starts the game from a fresh or given profile to the hall, plays one
// battle on a map and level with a scripted player, prints the battle's trace and a result
// line, then leaves through the settlement's home button as a player would: the level reached,
// the kills and headshots and the coins are stored (and sent, when logged in).
class BattleCommand {
public:
    struct Options {
        // "ChooseMapBtn1" … "ChooseMapBtn5", or 1 … 5.
        std::string map = "1";
        int level = 1;
        std::string bot = "aim";
    };

    // "3" and "ChooseMapBtn3" name map 3; empty when the name is no map.
    static std::string MapName(const std::string& text);

    // Exit status: 0 when the battle was played to its end, 1 when it could not be.
    static int Run(const HostOptions& host, const Options& battle, std::ostream& out,
                   std::ostream& err);
};

}  // namespace headless
