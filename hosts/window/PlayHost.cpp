/*
 * Puts the game in a window by hanging its work on the end of each game frame: stepping the frame
 * loop calls AfterFrame, which reads events, draws, shows and waits. Run opens the window, then
 * picks who steps the frames: a drive session, a script, or the player's loop in Interactive.
 * Events set flags such as closed_ and focusLost_, and AfterFrame acts on them once the queue is
 * empty, throwing WindowClosed to leave whatever is stepping. Player input passes only while live_
 * is set. Open has to succeed before the window, drawer, sound or pacer is used.
 */
#include "PlayHost.h"

#include <istream>
#include <ostream>
#include <streambuf>

#include <SDL.h>

#include "AudioOutput.h"
#include "BattleStart.h"
#include "DriveInput.h"
#include "FrameDrawer.h"
#include "FramePacer.h"
#include "GameWindow.h"
#include "WindowClosed.h"
#include "WindowError.h"
#include "battle/GameController.h"
#include "ui/framework/GUIManager.h"
#include "ui/framework/UINames.h"
#include "hosts/headless/DriveSession.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/ScenarioError.h"
#include "hosts/headless/ScreenshotCommand.h"

#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/render/PixelImage.h"

namespace window {

namespace {

using platform::engine::FrameLoop;
using platform::engine::Input;
using platform::engine::KeyCode;

// Drive requests for DriveSession::Serve: while no line is waiting, the window goes on showing
// the game (without stepping it) and answering its events.
class IdlingLineBuffer : public std::streambuf {
public:
    IdlingLineBuffer(DriveInput& input, std::function<bool()> idle)
        : input_(input), idle_(std::move(idle)) {}

protected:
    // Hands the stream one request line at a time. Next is asked before finished, so a line
    // already waiting is served before the input counts as ended; each turn without a line runs
    // idle_ once, and a false from it ends the input too.
    int_type underflow() override {
        while (true) {
            if (auto line = input_.Next()) {
                // The get area points into current_, so the text has to live in the member until
                // the next underflow. The added newline ends the line for the reader and also
                // means an empty request still has a first character to return.
                current_ = std::move(*line) + "\n";
                setg(current_.data(), current_.data(), current_.data() + current_.size());
                // to_int_type keeps a byte such as 0xFF from being mistaken for eof.
                return traits_type::to_int_type(current_[0]);
            }
            if (input_.finished() || !idle_()) {
                return traits_type::eof();
            }
        }
    }

private:
    DriveInput& input_;
    std::function<bool()> idle_;
    std::string current_;
};

}  // namespace

PlayHost::PlayHost(const PlayOptions& options, std::ostream& out, std::ostream& err)
    : options_(options), out_(out), err_(err) {}

PlayHost::~PlayHost() {
    // Both hooks are static and capture this, so they must not outlive the host. Run clears them
    // itself; this covers callers that use only Open.
    FrameLoop::SetFrameEndHook({});
    headless::ScreenshotCommand::SetTaker({});
}

bool PlayHost::Open() {
    try {
        window_ = std::make_unique<GameWindow>(options_.window);
    } catch (const WindowError& error) {
        err_ << "waveshot-play: " << error.what() << "\n";
        return false;
    }
    // Typing starts when a text input is tapped, not before.
    SDL_StopTextInput();
    // The drawer is built on the window, so the window comes first and is closed again when
    // drawing cannot be set up.
    try {
        drawer_ = std::make_unique<FrameDrawer>(*window_);
    } catch (const std::exception& error) {
        err_ << "waveshot-play: cannot draw: " << error.what() << "\n";
        window_.reset();
        return false;
    }
    audio_ = std::make_unique<AudioOutput>(options_.game.assets, err_);
    pacer_ = std::make_unique<FramePacer>(options_.paced);
    // Hooked up last, because AfterFrame and Screenshot use the drawer, sound and pacer without
    // checking for null.
    FrameLoop::SetFrameEndHook([this] { AfterFrame(); });
    headless::ScreenshotCommand::SetTaker(
        [this](const std::filesystem::path& file) { Screenshot(file); });
    return true;
}

// Drive wins over a script, and a script over plain play. The battle option is read only in plain
// play, and stay only with a script.
int PlayHost::Run(std::istream& in) {
    if (!Open()) {
        return 1;
    }
    int status = 0;
    if (options_.drive) {
        status = Drive(in);
    } else if (!options_.script.empty()) {
        // A copy, so the script and the afterScript callback do not end up in options_.
        headless::HostOptions game = options_.game;
        game.script = options_.script;
        if (options_.stay) {
            // Input stays shut out until the script is done. Interactive's result is dropped here,
            // so the exit status remains the one HeadlessHost::Run returns.
            game.afterScript = [this] {
                live_ = true;
                Interactive();
            };
        }
        status = headless::HeadlessHost::Run(game, out_, err_);
    } else {
        live_ = true;
        status = headless::HeadlessHost::WithHall(options_.game, err_, [this] {
            if (options_.battle && !BattleStart::Enter(*options_.battle, err_)) {
                return 1;
            }
            return Interactive();
        });
        if (closed_) {
            status = 0;  // closed during start-up: the player's choice, not a failure
        }
    }
    FrameLoop::SetFrameEndHook({});
    headless::ScreenshotCommand::SetTaker({});
    return status;
}

// Steps frames until the window closes or the game asks to quit. A close noticed within a step
// arrives as WindowClosed from AfterFrame; the loop test covers one noticed before the first step.
// Both count as a normal end, hence 0.
int PlayHost::Interactive() {
    try {
        while (!closed_ && !platform::engine::Application::quitRequested()) {
            FrameLoop::Step();
        }
    } catch (const WindowClosed&) {
    }
    return 0;
}

int PlayHost::Drive(std::istream& in) {
    return headless::HeadlessHost::WithHall(options_.game, err_, [this, &in] {
        // Declared in order of use: the buffer refers to input and the stream to the buffer, so
        // they are destroyed in the reverse order.
        DriveInput input(in);
        // A close between requests makes this return false, which the session sees as end of
        // input. A close while a request steps frames comes out as WindowClosed instead and is
        // caught below.
        IdlingLineBuffer buffer(input, [this] {
            Idle();
            return !closed_;
        });
        std::istream requests(&buffer);
        headless::DriveSession session;
        try {
            return session.Serve(requests, out_);
        } catch (const WindowClosed&) {
            return 0;
        }
    });
}

// [SECTION] Between frames

void PlayHost::AfterFrame() {
    // Events come first, so what the player did is in place for the next step and a close or lost
    // focus is handled before anything is drawn.
    PumpEvents();
    if (closed_) {
        // The frame-end hook returns nothing, so an exception is the way out of a step, however
        // deep inside a script or request it was made.
        throw WindowClosed();
    }
    if (focusLost_) {
        PauseUntilFocused();
        if (closed_) {
            throw WindowClosed();
        }
    }
    // Uses the length of the previous frame, since this one has not been waited out yet. It is
    // zero the first time, which Update treats as the end of any glide.
    router_.Update(lastFrameSeconds_);
    if (live_) {
        FollowBattle();
        int width = 0;
        int height = 0;
        // SDL wants the text input rectangle in window points, while the letterbox gives drawable
        // pixels. A window 1280 points wide with 2560 pixels gives a factor of 0.5. An empty
        // drawable gets 1 to avoid dividing by zero.
        SDL_GetWindowSize(window_->sdl(), &width, &height);
        const float pointsPerPixelX = window_->drawableWidth() > 0
                                          ? static_cast<float>(width) / window_->drawableWidth()
                                          : 1.0f;
        const float pointsPerPixelY = window_->drawableHeight() > 0
                                          ? static_cast<float>(height) / window_->drawableHeight()
                                          : 1.0f;
        text_.Follow(router_.tappedInput(), window_->letterbox(), pointsPerPixelX, pointsPerPixelY);
    }
    audio_->Update();
    DrawAndPresent();
    lastFrameSeconds_ = pacer_->Wait(platform::engine::Application::targetFrameRate());
}

// Differs from AfterFrame in that a close is left in closed_ for the caller to test rather than
// thrown, and lost focus, gliding and text entry are not handled.
void PlayHost::Idle() {
    PumpEvents();
    if (closed_) {
        return;
    }
    audio_->Update();
    DrawAndPresent();
    pacer_->Wait(platform::engine::Application::targetFrameRate());
}

void PlayHost::DrawAndPresent() {
    drawer_->Draw();
    window_->Present();
}

void PlayHost::Screenshot(const std::filesystem::path& file) {
    drawer_->Draw();  // the same state as the frame on screen: nothing ran since
    std::error_code error;
    // A bare file name has an empty parent path, and there is then no directory to create.
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    try {
        platform::render::PixelImage pixels = drawer_->ReadPixels();
        // What the window shows is opaque, whatever blending left in the alpha channel.
        for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) {
            // Pixels are four bytes each in RGBA order, so alpha sits at 3, 7, 11 and so on.
            pixels.rgba[i] = 255;
        }
        GameWindow::SavePng(file, pixels.rgba, pixels.width, pixels.height);
    } catch (const std::exception& error) {
        // Drawing and saving failures are turned into the error type scripts already report.
        throw headless::ScenarioError(error.what());
    }
}

// [SECTION] Events

void PlayHost::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        Handle(event);
    }
}

// Closing and window changes are answered in every mode; the player's input is dropped unless
// live_ is set.
void PlayHost::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            return;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event);
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            // Only the flag is set here. AfterFrame pauses after the whole queue is read, so focus
            // lost and regained within one batch causes no pause.
            if (live_ && options_.pauseWhenUnfocused) {
                focusLost_ = true;
            }
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            focusLost_ = false;
            return;
        default:
            if (live_) {
                HandleInput(event);
            }
            return;
    }
}

void PlayHost::HandleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        // One resize can raise several of these events, so Refit may run more than once for it.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            window_->Refit();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (live_ && options_.pauseWhenUnfocused) {
                focusLost_ = true;
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focusLost_ = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            closed_ = true;
            break;
        default:
            break;
    }
}

// Keyed by device and finger together, because finger ids are told apart only within one touch
// device. Returns -1 for a finger that is not known and may not be added, which makes the caller
// ignore its moves and release.
int PlayHost::FingerFor(long long touchId, long long fingerId, bool allocate) {
    const auto key = std::make_pair(touchId, fingerId);
    if (const auto it = fingers_.find(key); it != fingers_.end()) {
        return it->second;
    }
    if (!allocate) {
        return -1;
    }
    // Takes the lowest free id. With 1 and 3 in use the new finger gets 2. Id 0 belongs to the
    // mouse, which leaves 1 to 9, so a tenth touch gets -1.
    for (int id = kMouseFinger + 1; id < kMaxFingers; ++id) {
        bool taken = false;
        for (const auto& [sdl, engine] : fingers_) {
            taken = taken || engine == id;
        }
        if (!taken) {
            fingers_.emplace(key, id);
            return id;
        }
    }
    return -1;  // more fingers than a phone reports
}

// The pointer is captured for mouse look while a battle is fought and running (not paused by
// its chooser, not over, its settings not open), and free for every panel.
void PlayHost::FollowBattle() {
    // Runs every live frame and works out afresh whether a battle is being fought, so no other
    // code has to report a pause, an end or an opened panel.
    const GameController* controller = GameController::instance;
    const bool fighting = controller != nullptr &&
                          controller->CurState() == GameController::GameStatu::INGAME &&
                          platform::engine::Time::timeScale() > 0.0f &&
                          !GUIManager::isOpen(UINames::GAMESETTING_UI);
    // The mouse mode is switched only on a change. When the battle stops, held controls are let
    // go, because their release events will no longer reach desktop_ and they would stay pressed.
    if (fighting != pointerCaptured_) {
        SDL_SetRelativeMouseMode(fighting ? SDL_TRUE : SDL_FALSE);
        pointerCaptured_ = fighting;
        if (!fighting) {
            desktop_.ReleaseAll();
        }
    }
    if (fighting) {
        desktop_.Apply();
    }
}

// Called only while the pointer is captured. True means the event is used up, even if it had no
// effect; false lets HandleInput go on with it.
bool PlayHost::HandleBattleInput(const SDL_Event& event) {
    using Control = DesktopBattleControls::Control;
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // SDL also reports touches as mouse events under this id. They are left alone here and
            // in HandleInput, since the same touch arrives as a finger event and would count
            // twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            // Relative motion is used because the captured pointer has no useful position of its
            // own.
            desktop_.AddLook(static_cast<float>(event.motion.xrel),
                             static_cast<float>(event.motion.yrel));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            // Other buttons do nothing but are still used up, so they do not reach the panels.
            if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT) {
                desktop_.Set(event.button.button == SDL_BUTTON_LEFT ? Control::Fire : Control::Zoom,
                             event.type == SDL_MOUSEBUTTONDOWN);
            }
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Held controls are looked up first, then one-time actions, then weapons; a key found
            // in an earlier group does not reach a later one.
            if (const auto control = DesktopBattleControls::ForKey(event.key.keysym.sym)) {
                // Key repeats change nothing, as the control is already held, but they are used up
                // all the same.
                if (event.key.repeat == 0) {
                    desktop_.Set(*control, event.type == SDL_KEYDOWN);
                }
                return true;
            }
            if (const auto action = DesktopBattleControls::ActionForKey(event.key.keysym.sym)) {
                // An action fires once, on the first press; its repeats and release are swallowed.
                if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
                    desktop_.Do(*action);
                }
                return true;
            }
            if (const auto place = DesktopBattleControls::WeaponForKey(event.key.keysym.sym)) {
                if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
                    desktop_.ChooseWeapon(*place);
                }
                return true;
            }
            return false;
        default:
            return false;
    }
}

void PlayHost::HandleInput(const SDL_Event& event) {
    if (pointerCaptured_ && HandleBattleInput(event)) {
        return;
    }
    const Letterbox& box = window_->letterbox();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return;
            }
            // A press outside the picture has no design point and starts nothing. Later moves and
            // the release are clamped instead, so a drag that runs off the picture goes on along
            // its edge.
            if (const auto design = box.ToDesign(static_cast<float>(event.button.x),
                                                 static_cast<float>(event.button.y))) {
                mouseDown_ = true;
                router_.Down(kMouseFinger, *design);
            }
            return;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID) {
                router_.Move(kMouseFinger, box.ToDesignClamped(static_cast<float>(event.motion.x),
                                                               static_cast<float>(event.motion.y)));
            }
            return;
        case SDL_MOUSEBUTTONUP:
            // A release counts only if its press was taken; one that follows a pause finds
            // mouseDown_ cleared and is ignored.
            if (mouseDown_ && event.button.which != SDL_TOUCH_MOUSEID &&
                event.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = false;
                router_.Up(kMouseFinger, box.ToDesignClamped(static_cast<float>(event.button.x),
                                                             static_cast<float>(event.button.y)));
            }
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int width = 0;
            int height = 0;
            SDL_GetWindowSize(window_->sdl(), &width, &height);
            // SDL gives finger positions as fractions of the window, so 0.5 across 1280 points is
            // 640, the same units as the mouse.
            const float x = event.tfinger.x * static_cast<float>(width);
            const float y = event.tfinger.y * static_cast<float>(height);
            // Only a press may claim an id.
            const int finger = FingerFor(event.tfinger.touchId, event.tfinger.fingerId,
                                         event.type == SDL_FINGERDOWN);
            if (finger < 0) {
                return;
            }
            if (event.type == SDL_FINGERDOWN) {
                if (const auto design = box.ToDesign(x, y)) {
                    router_.Down(finger, *design);
                } else {
                    // The press began outside the picture, so its id is given back at once and the
                    // rest of that touch is ignored.
                    fingers_.erase({event.tfinger.touchId, event.tfinger.fingerId});
                }
            } else if (event.type == SDL_FINGERMOTION) {
                router_.Move(finger, box.ToDesignClamped(x, y));
            } else {
                router_.Up(finger, box.ToDesignClamped(x, y));
                fingers_.erase({event.tfinger.touchId, event.tfinger.fingerId});
            }
            return;
        }
        case SDL_KEYDOWN:
            // An open text field gets the key first, so Escape closes the field without also
            // reaching the game.
            if (text_.Key(event.key.keysym.sym)) {
                // If the tapped input were kept, the next TextEntry::Follow would focus the same
                // field again.
                if (!text_.active()) {
                    router_.ForgetTappedInput();  // left the field: the tap is used up
                }
                return;
            }
            if ((event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) &&
                event.key.repeat == 0) {
                Input::PressKey(KeyCode::Escape);
            }
            return;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                // A press that closed a text field never reached the game, so its release must not
                // either.
                if (Input::GetKey(KeyCode::Escape)) {
                    Input::ReleaseKey(KeyCode::Escape);
                }
            }
            return;
        case SDL_TEXTINPUT:
            text_.Commit(event.text.text);
            return;
        default:
            return;
    }
}

// [SECTION] Pause

void PlayHost::PauseUntilFocused() {
    using Clock = std::chrono::steady_clock;
    // A steady clock, so changing the system time while away does not alter the measured absence.
    const Clock::time_point left = Clock::now();
    // As a phone sends its app to the background: fingers lift, no frames run, sound holds.
    router_.CancelAll();
    // These mirror the presses just cancelled; stale entries would keep finger ids taken.
    mouseDown_ = false;
    fingers_.clear();
    // Leaving is not enough: the tap has to be forgotten as well, or the first frame back would
    // reopen the field.
    text_.Leave();
    router_.ForgetTappedInput();
    audio_->SetPaused(true);
    FrameLoop::SendApplicationFocus(false);
    FrameLoop::SendApplicationPause(true);
    while (focusLost_ && !closed_) {
        SDL_Event event;
        // Wakes at once for an event and otherwise after 100 ms, so the still picture is redrawn
        // about ten times a second without a busy loop.
        if (SDL_WaitEventTimeout(&event, 100) != 0) {
            Handle(event);
            PumpEvents();
        }
        DrawAndPresent();
    }
    // The device clock went on meanwhile; the game sees it on coming back.
    platform::engine::Clock::AdvanceSeconds(
        std::chrono::duration<double>(Clock::now() - left).count());
    // The clock is moved before the game is told, so its handlers already see the time away: 30
    // seconds in the background advance it by 30. The messages undo the earlier two in reverse
    // order.
    FrameLoop::SendApplicationPause(false);
    FrameLoop::SendApplicationFocus(true);
    audio_->SetPaused(false);
    pacer_->Restart();
}

}  // namespace window
