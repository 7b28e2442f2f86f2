/*
 * Steps the engine frame by frame until a frame count, an amount of real or game time, or a
 * condition is reached. Clocks and counters live in the object Engine::Get() returns; the only
 * state kept here is the frame-end hook. Each loop also ends early once Engine::Step() returns
 * false.
 */
#include "platform/engine/FrameLoop.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/engine/Engine.h"

namespace platform::engine {

namespace {

// A function-local static is built on first use, so static initialisation order in other files
// does not matter.
std::function<void()>& FrameEndHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void FrameLoop::SetFrameDelta(double seconds) {
    // Negating the comparison also rejects NaN, which compares false with everything; isfinite
    // then rejects infinity.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        throw std::invalid_argument("frame delta must be a positive number of seconds");
    }
    Engine::Get().clock().frameDelta = seconds;
}

double FrameLoop::frameDelta() {
    return Engine::Get().clock().frameDelta;
}

void FrameLoop::Step() {
    Engine::Get().Step();
}

void FrameLoop::Step(int frames) {
    Engine& engine = Engine::Get();
    for (int i = 0; i < frames && engine.Step(); ++i) {
    }
}

int FrameLoop::RunFor(double seconds) {
    if (!(seconds > 0.0)) {
        return 0;
    }
    Engine& engine = Engine::Get();
    const double end = engine.clock().unscaledTime + seconds;
    int frames = 0;
    // The tolerance keeps 60 steps of 1/60 s at exactly one second.
    while (engine.clock().unscaledTime + 1e-9 < end && engine.Step()) {
        ++frames;
    }
    return frames;
}

int FrameLoop::RunForGameTime(double seconds, int maxFrames) {
    Engine& engine = Engine::Get();
    // A zero, negative or NaN amount fails the loop test at once, giving 0 frames.
    const double end = engine.clock().time + seconds;
    int frames = 0;
    while (frames < maxFrames && engine.clock().time + 1e-9 < end && engine.Step()) {
        ++frames;
    }
    return frames;
}

bool FrameLoop::RunUntil(const std::function<bool()>& done, int maxFrames) {
    Engine& engine = Engine::Get();
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        if (!engine.Step()) {
            return false;
        }
    }
    // The last allowed frame may have met the condition; with maxFrames 0 this is the only check.
    return done();
}

long long FrameLoop::framesStepped() {
    return Engine::Get().framesStepped();
}
long long FrameLoop::routinesResumed() {
    return Engine::Get().routinesResumed();
}

void FrameLoop::SendApplicationPause(bool paused) {
    Engine::Get().SendApplicationPause(paused);
}
void FrameLoop::SendApplicationFocus(bool focused) {
    Engine::Get().SendApplicationFocus(focused);
}
void FrameLoop::SendApplicationQuit() {
    Engine::Get().SendApplicationQuit();
}

void FrameLoop::SetFrameEndHook(std::function<void()> hook) {
    FrameEndHook() = std::move(hook);
}

void FrameLoop::RunFrameEndHook() {
    // An empty std::function tests false; calling it would throw std::bad_function_call.
    if (const auto& hook = FrameEndHook()) {
        hook();
    }
}

}  // namespace platform::engine
