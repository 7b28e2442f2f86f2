#pragma once

#include <functional>

namespace headless {

// Waits of the headless host in game time. A wait may step ten times the frames it takes at
// normal speed (and ten more), so a slowed or frozen game ends the wait instead of hanging it.
class GameTimeWait {
public:
    // The frames a wait of `seconds` of game time may step.
    static int FrameLimit(double seconds);
    // Steps frames until `reached` holds or `seconds` of game time have passed (within the
    // frame limit); whether it holds at the end. Steps nothing when it already holds.
    static bool Until(double seconds, const std::function<bool()>& reached);
};

}  // namespace headless
