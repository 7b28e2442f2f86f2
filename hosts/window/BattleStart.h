#pragma once

#include <iosfwd>
#include <string>

namespace window {

// `waveshot-play battle`: the battle `waveshot battle` plays, entered from the hall in the
// window, with the same scripted players; without a bot the person at the window plays it.
class BattleStart {
public:
    struct Options {
        // "ChooseMapBtn1" ... "ChooseMapBtn5".
        std::string map;
        int level = 1;
        // A bot of `waveshot battle` ("aim", "casual", "skilled", "idle"), or empty.
        std::string bot;
    };

    // Loads the battle scene (the frames run, drawn, until it is built) and lets the bot play.
    // False, with the reason on `err`, when the battle could not start.
    static bool Enter(const Options& options, std::ostream& err);
};

}  // namespace window
