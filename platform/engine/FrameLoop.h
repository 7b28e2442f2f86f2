#pragma once

#include <functional>

namespace platform::engine {

// Drives the engine, frame by frame, with a fixed simulated real delta per frame.
// One frame: advance the clocks (the device Clock too) -> Start of new behaviours ->
// FixedUpdate steps -> Update -> routines -> LateUpdate -> end-of-frame routines -> destroy
// queue -> scene loading and activation -> end of this frame's input edges.
class FrameLoop {
public:
    // Real seconds per frame (1/60 unless set); must be positive.
    static void SetFrameDelta(double seconds);
    static double frameDelta();

    // Runs one frame. Asked from inside a frame (a hook or routine), logs an error and does
    // nothing.
    static void Step();
    // Runs `frames` frames.
    static void Step(int frames);
    // Runs frames until `seconds` of simulated real (unscaled) time have passed, so it ends even
    // while the game is frozen; returns the number of frames run.
    static int RunFor(double seconds);
    // Runs frames until `seconds` of scaled game time have passed, or `maxFrames` frames have
    // run (at time scale 0 game time stands still); returns the number of frames run.
    static int RunForGameTime(double seconds, int maxFrames);
    // Runs frames until `done()` holds (checked before each frame) or `maxFrames` frames have
    // run; returns whether it held.
    static bool RunUntil(const std::function<bool()>& done, int maxFrames);

    // Frames run and routine resumptions since launch (or the last process reset).
    static long long framesStepped();
    static long long routinesResumed();

    // Tells every behaviour of an active object that the application was paused or resumed,
    // lost or gained focus, or is quitting.
    static void SendApplicationPause(bool paused);
    static void SendApplicationFocus(bool focused);
    static void SendApplicationQuit();

    // Called after every frame, between frames (a window host draws and reads its device
    // there); kept across process resets. Empty for none. The hook must not step frames; an
    // exception it throws leaves the frame loop call that stepped the frame.
    static void SetFrameEndHook(std::function<void()> hook);
    // Runs the hook, if any (the engine, at the end of each frame).
    static void RunFrameEndHook();
};

}  // namespace platform::engine
