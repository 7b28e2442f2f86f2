/*
 * Sleeps until a running due time and reports the real time between calls.
 */
#include "FramePacer.h"

#include <thread>

namespace window {

double FramePacer::Wait(int framesPerSecond) {
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / (framesPerSecond > 0 ? framesPerSecond : 60)));
    Clock::time_point now = Clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        due_ = now + period;
        return 0.0;
    }
    // At 60 frames per second a period is about 16.7 ms: 5 ms late keeps the old schedule, 20 ms
    // late starts a new one.
    if (paced_) {
        if (now < due_) {
            std::this_thread::sleep_until(due_);
            now = Clock::now();
        }
        // More than a frame behind: start counting from here.
        due_ = now - due_ > period ? now + period : due_ + period;
    }
    const double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return seconds;
}

// The next Wait returns 0 at once, so the pause is not counted as frame time.
void FramePacer::Restart() {
    started_ = false;
}

}  // namespace window
