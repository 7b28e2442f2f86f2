/*
 * Bounds waits both by game time and by a number of frames.
 */
#include "GameTimeWait.h"

#include <cmath>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Time.h"

namespace headless {

int GameTimeWait::FrameLimit(double seconds) {
    // With a frame of 0.5 s, a wait of 1 s needs 2 frames and may step 2 * 10 + 10 = 30. The cap
    // below keeps the conversion within int.
    const double frames =
        std::ceil(seconds / platform::engine::FrameLoop::frameDelta()) * 10.0 + 10.0;
    return frames < 2e9 ? static_cast<int>(frames) : 2'000'000'000;
}

bool GameTimeWait::Until(double seconds, const std::function<bool()>& reached) {
    using platform::engine::Time;
    if (reached()) {
        return true;
    }
    const double end = Time::timeAsDouble() + seconds;
    // RunUntil also succeeds when the time is up, so the condition is asked once more.
    return platform::engine::FrameLoop::RunUntil(
               [&] { return reached() || Time::timeAsDouble() >= end; }, FrameLimit(seconds)) &&
           reached();
}

}  // namespace headless
