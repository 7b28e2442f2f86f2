/*
 * Answers time queries from the clock held by the Engine and keeps no state of its own. The scaled
 * readings switch to the fixed-step values while a fixed step runs; the unscaled ones ignore it.
 * Setters check their input first, and a refused value leaves the clock as it was.
 */
#include "platform/engine/Time.h"

#include <cmath>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace platform::engine {

namespace {
Engine::Clock& C() {
    return Engine::Get().clock();
}
}  // namespace

// Narrowing costs precision in long runs: from 131072 s on, neighbouring floats lie 1/64 s apart,
// so prefer timeAsDouble there.
float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    return C().inFixedStep ? C().fixedTime : C().time;
}
float Time::deltaTime() {
    return static_cast<float>(C().inFixedStep ? C().fixedDeltaTime : C().deltaTime);
}
float Time::unscaledTime() {
    return static_cast<float>(C().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return C().unscaledTime;
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(C().unscaledDeltaTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(C().unscaledTime);
}
double Time::realtimeSinceStartupAsDouble() {
    return C().unscaledTime;
}

float Time::timeScale() {
    return static_cast<float>(C().timeScale);
}

void Time::SetTimeScale(float scale) {
    // NaN compares false with everything, so the sign test alone would let it through. Zero is
    // accepted and stops scaled time.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Debug::LogError("time scale must be a finite number of 0 or more, got " +
                        std::to_string(scale));
        return;
    }
    C().timeScale = scale;
}

int Time::frameCount() {
    return C().frameCount;
}

float Time::fixedDeltaTime() {
    return static_cast<float>(C().fixedDeltaTime);
}

void Time::SetFixedDeltaTime(float seconds) {
    // Unlike the time scale, zero is refused as well, since a step must move time forward.
    if (!std::isfinite(seconds) || seconds <= 0.0f) {
        Debug::LogError("fixed time step must be a positive number of seconds, got " +
                        std::to_string(seconds));
        return;
    }
    C().fixedDeltaTime = seconds;
}

float Time::fixedTime() {
    return static_cast<float>(C().fixedTime);
}
float Time::maximumDeltaTime() {
    return static_cast<float>(C().maximumDeltaTime);
}

void Time::SetMaximumDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) {
        Debug::LogError("maximum frame time step must be a positive number of seconds, got " +
                        std::to_string(seconds));
        return;
    }
    C().maximumDeltaTime = seconds;
}

bool Time::inFixedTimeStep() {
    return C().inFixedStep;
}

}  // namespace platform::engine
