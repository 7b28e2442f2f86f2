#pragma once

namespace platform::engine {

// The engine's clocks. The headless host steps a fixed real delta per frame (1/60 s by
// default) and never reads the OS clock, so every run is deterministic.
// - time / deltaTime: scaled game time (deltaTime = real delta * timeScale). Inside
//   FixedUpdate they read fixedTime / fixedDeltaTime.
// - unscaledTime / unscaledDeltaTime / realtimeSinceStartup: the host's simulated real time.
// - frameCount: frames begun since launch (1 during the first frame).
class Time {
public:
    static float time();
    static double timeAsDouble();
    static float deltaTime();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();

    static float timeScale();
    // Negative or non-finite values are refused with an error log.
    static void SetTimeScale(float scale);

    static int frameCount();

    // Scaled time between FixedUpdate steps; 0.02 s unless set. Non-positive values are
    // refused with an error log.
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float fixedTime();
    // At most this much scaled time is simulated by FixedUpdate steps in one frame (0.3333 s).
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    // True while FixedUpdate hooks run.
    static bool inFixedTimeStep();
};

}  // namespace platform::engine
