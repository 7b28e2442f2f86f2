#pragma once

#include <chrono>
#include <iosfwd>
#include <map>
#include <memory>

#include "DesktopBattleControls.h"
#include "PlayOptions.h"
#include "PointerRouter.h"
#include "TextEntry.h"

union SDL_Event;

namespace window {

class AudioOutput;
class FrameDrawer;
class FramePacer;

// `waveshot-play`: the game in a desktop window, on the same start-up session as `waveshot`
// (its HeadlessHost and options), in real frames. After every frame (the frame loop's end hook)
// it reads the device, follows the game's sound, draws and shows the frame and waits for the
// next one, so scripts and drive requests that step frames are drawn like play.
//
// The player's input (mouse, touches, keys, text, focus) goes to the game only while nobody
// else drives it: during a script or a drive session the window shows and answers window
// events only, so the same script gives the same trace as `waveshot run`.
class PlayHost {
public:
    PlayHost(const PlayOptions& options, std::ostream& out, std::ostream& err);
    ~PlayHost();
    PlayHost(const PlayHost&) = delete;
    PlayHost& operator=(const PlayHost&) = delete;

    // Opens the window and plays until it closes, the game quits, or the script or drive input
    // ends. The exit status of `waveshot run` (or `drive`): 0, 1 when the game could not start
    // or a script expectation failed (or the window could not open).
    int Run(std::istream& in);

    // The pieces of Run, for tests that boot the game themselves: opens the window, the sound
    // and the frame hooks (false, with the reason on the error stream, when the window cannot
    // open), and lets the player's input reach the game or not.
    bool Open();
    void SetLive(bool live) { live_ = live; }
    GameWindow& window() { return *window_; }

    // Mouse button finger; touch fingers take the next free ids.
    static constexpr int kMouseFinger = 0;
    static constexpr int kMaxFingers = 10;

private:
    int Interactive();
    int Drive(std::istream& in);
    void AfterFrame();
    // One frame's drawing without stepping the game (between drive requests, while paused).
    void Idle();
    void PumpEvents();
    void Handle(const SDL_Event& event);
    void HandleWindowEvent(const SDL_Event& event);
    void HandleInput(const SDL_Event& event);
    // True when the event was a desktop battle control.
    bool HandleBattleInput(const SDL_Event& event);
    void FollowBattle();
    void PauseUntilFocused();
    void DrawAndPresent();
    void Screenshot(const std::filesystem::path& file);
    int FingerFor(long long touchId, long long fingerId, bool allocate);

    PlayOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<GameWindow> window_;
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<FrameDrawer> drawer_;
    std::unique_ptr<FramePacer> pacer_;
    PointerRouter router_;
    TextEntry text_;
    // Mouse and keys in a battle being fought, with the pointer captured meanwhile.
    DesktopBattleControls desktop_;
    bool pointerCaptured_ = false;
    // The player's input reaches the game.
    bool live_ = false;
    bool closed_ = false;
    bool focusLost_ = false;
    bool mouseDown_ = false;
    double lastFrameSeconds_ = 0.0;
    // SDL's (touch device, finger) to the engine's finger ids.
    std::map<std::pair<long long, long long>, int> fingers_;
};

}  // namespace window
