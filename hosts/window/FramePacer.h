#pragma once

#include <chrono>

namespace window {

// Holds each frame to the frame-rate cap in real time: sleeps until the next frame is due. A
// frame that ran late moves the schedule on instead of rushing the frames after it. Unpaced, it
// only measures.
class FramePacer {
public:
    explicit FramePacer(bool paced) : paced_(paced) {}

    // Waits for the next frame at `framesPerSecond` (60 when not positive); returns the real
    // seconds since the previous call.
    double Wait(int framesPerSecond);
    // Starts the schedule again from now (after a pause).
    void Restart();

private:
    using Clock = std::chrono::steady_clock;
    bool paced_;
    bool started_ = false;
    Clock::time_point due_;
    Clock::time_point last_;
};

}  // namespace window
