#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Trace.h"

namespace headless {

// What a run did, gathered from the engine after it: when the hall opened, how many assets were
// read, the screens and scenes in the order they came, the music playing at the end.
class RunSummary {
public:
    struct Music {
        std::string clip;
        std::string source;
        float volume = 1.0f;
        bool muted = false;
    };

    // Game time and frame of the frame that asked the hall open; unset if it never did.
    std::optional<double> hallGameTime;
    long long hallFrame = 0;
    long long assetsRead = 0;
    // Scene loads, screens opened and closed, URLs opened, quit, in order.
    std::vector<platform::engine::TraceEntry> trace;
    // Looping clips playing now.
    std::vector<Music> music;
    long long frames = 0;
    double gameTime = 0.0;

    // The state of the engine now; `hallGameTime`/`hallFrame` are the caller's.
    static RunSummary Collect();

    // "hall opened: 10.350 s of game time (frame 621)" or why not.
    void PrintHall(std::ostream& out) const;
    // Everything but the hall line.
    void Print(std::ostream& out) const;
};

}  // namespace headless
