/*
 * Carries out scenario commands against the running game and turns a failure into one message that
 * names the command. Load or LoadFile fills the command list and Run works through it up to the
 * first failure, while RunCommand takes one command from the caller; both go through Execute.
 * There a command acts on the game, runs frames or compares the game's state with what the script
 * expects, and throws ScenarioError when they differ. The commands share the engine's global
 * state, so each starts from what the earlier ones left behind.
 */
#include "ScenarioRunner.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "BattleDriver.h"
#include "ElementPath.h"
#include "EngineObjectPath.h"
#include "GameTimeWait.h"
#include "LogBook.h"
#include "PreferenceText.h"
#include "ScenarioError.h"
#include "ScenarioScript.h"
#include "ScreenProbe.h"
#include "TouchTarget.h"
#include "ui/framework/GUIManager.h"

#include "platform/ads/AdServices.h"
#include "platform/ads/SimulatedMediationService.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/InProcessTransport.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/uikit/Component.h"
#include "platform/uikit/Controller.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/UIDriver.h"

namespace headless {

namespace {

using Kind = ScenarioCommand::Kind;
using platform::engine::FrameLoop;

// Texts of the script and of the game as a message quotes them: a huge one is cut.
constexpr std::size_t kShownLength = 160;

// For texts that are compared: the quotes make an empty text visible and show where blanks begin
// or end.
std::string Quote(std::string_view text) {
    return "\"" + ScenarioScript::Shown(text, kShownLength) + "\"";
}

// The same cut without quotes, for preferences that a message shows as key=value.
std::string Shown(std::string_view text) {
    return ScenarioScript::Shown(text, kShownLength);
}

// A failure's own text, whatever part of the script or the game it quotes, stays one readable
// line.
constexpr std::size_t kLongestReason = 4096;

// The limit is far above the 160 characters of a single quoted text, so a message built here keeps
// its wording after the quote. It mainly cuts what the game itself throws, which has passed no
// earlier limit.
std::string Reason(const std::exception& error) {
    return ScenarioScript::Shown(error.what(), kLongestReason);
}

// Six significant digits without trailing zeros: 10.0 gives "10" and 0.25 gives "0.25". Such a
// text stays well below the buffer's 32 characters.
std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// Frames that `seconds` of real time take at the loop's step, at least one.
int FramesFor(double seconds) {
    // Rounds up so the wait is never cut short: at a step of 1/60 s, 0.51 s is 30.6 steps and
    // gives 31 frames. The small subtraction keeps a quotient such as 30.0000000000001, a whole
    // number but for rounding, from costing an extra frame.
    const double frames = std::ceil(seconds / FrameLoop::frameDelta() - 1e-9);
    // Both limits are applied before the cast, since converting a double beyond the int range is
    // undefined. A time of 0 still gives one frame.
    return frames < 1.0 ? 1 : frames > 2e9 ? 2'000'000'000 : static_cast<int>(frames);
}

// Runs frames until the game time has passed, then measures what really passed. The check is
// needed because the run also ends at its frame limit, which would otherwise look like a completed
// wait.
void WaitGameSeconds(double seconds) {
    if (seconds <= 0.0) {
        return;
    }
    // A frozen game (time scale 0) must not hang the script: the wait fails at its frame limit.
    const double start = platform::engine::Time::timeAsDouble();
    FrameLoop::RunForGameTime(seconds, GameTimeWait::FrameLimit(seconds));
    const double passed = platform::engine::Time::timeAsDouble() - start;
    // The tolerance absorbs rounding in the summed frame times: 1.9999999 s passes for a wait of 2
    // s, 1.5 s does not.
    if (passed + 1e-6 < seconds) {
        throw ScenarioError("expected " + SecondsText(seconds) + " s of game time to pass, found " +
                            SecondsText(passed) + " s at time scale " +
                            SecondsText(platform::engine::Time::timeScale()) +
                            " (wait-real waits while the game is frozen)");
    }
}

}  // namespace

// The stream is not copied, so it must outlive the runner.
ScenarioRunner::ScenarioRunner(std::ostream& out) : out_(out) {
    // Scripts check log lines whether or not the host writes a trace.
    LogBook::Open();
}

// The old commands are dropped before parsing, so a refused script cannot leave the previous one
// in place. The caller must heed a false result: Run on the emptied list would clear the error and
// return true.
bool ScenarioRunner::Load(std::istream& in, const std::string& name) {
    name_ = name;
    commands_.clear();
    error_.clear();
    try {
        commands_ = ScenarioScript::Parse(in, name);
    } catch (const ScenarioError& error) {
        error_ = error.what();
        return false;
    }
    return true;
}

bool ScenarioRunner::LoadFile(const std::filesystem::path& file) {
    // Opened in binary mode so the parser gets the bytes as they are in the file, line endings
    // included.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        name_ = file.filename().string();
        commands_.clear();
        // This message has the full path, to show where the script was looked for; messages about
        // its lines carry the file name alone.
        error_ = "cannot open the script " + file.string();
        return false;
    }
    return Load(in, file.filename().string());
}

// Stops at the first failing command, because later ones count on the state it should have
// reached. commandsRun_ counts completed commands: a failure in the third leaves it at 2. A second
// call starts the list again but does not reset the game.
bool ScenarioRunner::Run() {
    commandsRun_ = 0;
    error_.clear();
    for (const ScenarioCommand& command : commands_) {
        try {
            Execute(command);
        } catch (const ScenarioError& error) {
            // ScenarioError is itself a std::exception, so its handler has to stand first, or a
            // failed expectation would be reported as an exception of the game. The message reads
            // like "hall.txt:12: back: " followed by the reason.
            error_ = name_ + ":" + std::to_string(command.line) + ": " + command.text + ": " +
                     Reason(error);
            return false;
        } catch (const std::exception& error) {
            // The game threw inside a frame or a click: report it as this line's failure.
            error_ = name_ + ":" + std::to_string(command.line) + ": " + command.text +
                     ": the game threw: " + Reason(error);
            return false;
        }
        ++commandsRun_;
    }
    return true;
}

// For a command that is not part of the loaded script. The message has no script name or line, and
// neither the command list nor commandsRun_ is touched.
bool ScenarioRunner::RunCommand(const ScenarioCommand& command) {
    error_.clear();
    try {
        Execute(command);
    } catch (const ScenarioError& error) {
        error_ = command.text + ": " + Reason(error);
        return false;
    } catch (const std::exception& error) {
        error_ = command.text + ": the game threw: " + Reason(error);
        return false;
    }
    return true;
}

// Which fields of the command count depends on its kind. The driver, the screen and the clock time
// are used without a test, so whoever builds a command of those kinds must have set them. A normal
// return means success.
void ScenarioRunner::Execute(const ScenarioCommand& command) {
    switch (command.kind) {
        case Kind::Driver:
            command.driver->run(command.args, out_);
            // Flushed so the output is out before the next command runs frames, where the game may
            // fail.
            out_.flush();
            break;
        case Kind::Wait:
            WaitGameSeconds(command.number);
            break;
        case Kind::WaitReal:
            // Zero seconds run no frame. The time passed is not checked as for wait, because this
            // wait is meant to work at time scale 0 too.
            if (command.number > 0.0) {
                FrameLoop::RunFor(command.number);
            }
            break;
        case Kind::Step:
            FrameLoop::Step(static_cast<int>(command.number));
            break;
        case Kind::Tap: {
            // A path names either an engine object or an interface element, and the two are looked
            // up and tapped by different classes. The tests for text and for shown elements make
            // the same choice.
            if (EngineObjectPath::IsEnginePath(command.subject)) {
                // For an engine object, --force lifts only the refusal over a covering
                // advertisement. Tap is called the same way with or without it.
                if (const std::string ad = TouchTarget::WhyAdCovers();
                    !ad.empty() && !command.force) {
                    throw ScenarioError("expected an object a player can tap, found: " + ad);
                }
                EngineObjectPath::Tap(command.subject);
                break;
            }
            platform::uikit::Element& element = ElementPath::Resolve(command.subject);
            // With --force the touch check is left out, but the element must still be one that
            // UIDriver can click. Without that test a forced tap on an unreachable element would
            // not be reported here.
            if (command.force) {
                const std::string why = platform::uikit::UIDriver::WhyUnreachable(element);
                if (!why.empty()) {
                    throw ScenarioError("expected an element that can be clicked, found: " + why);
                }
            } else {
                TouchTarget::Require(element);
            }
            platform::uikit::UIDriver::Click(element);
            break;
        }
        case Kind::Back:
            // Down in one frame, up in the next: the game reads the release.
            platform::engine::Input::TapKey(platform::engine::KeyCode::Escape);
            FrameLoop::Step(2);
            break;
        case Kind::ExpectOpen:
        case Kind::ExpectClosed: {
            const bool wanted = command.kind == Kind::ExpectOpen;
            // Looks at the present state and runs no frame. It asks for less than until-open: a
            // screen still in its show transition can already count as open here.
            const bool open = GUIManager::isOpen(*command.screen);
            if (open != wanted) {
                throw ScenarioError(std::string("expected the screen ") +
                                    (wanted ? "open" : "closed") + ", found it " +
                                    (open ? "open" : "closed"));
            }
            break;
        }
        case Kind::UntilOpen:
        case Kind::UntilClosed: {
            const UIKey& key = *command.screen;
            if (command.kind == Kind::UntilOpen) {
                // Open is not enough: until its show transition ends a player sees it moving in.
                std::string why;
                // The reason is overwritten on each test, so at a timeout it holds the last one,
                // which tells what was still missing at the end.
                const bool settled = FrameLoop::RunUntil(
                    [&key, &why] { return (why = ScreenProbe::WhyNotSettled(key)).empty(); },
                    FramesFor(command.number));
                if (!settled) {
                    throw ScenarioError("expected the screen open and settled within " +
                                        SecondsText(command.number) + " s, found it " + why);
                }
                break;
            }
            // Closing needs only isOpen to turn false, without the settling that opening waits
            // for. The limit counts frames of real time, so a frozen game does not lengthen it.
            const bool reached = FrameLoop::RunUntil([&key] { return !GUIManager::isOpen(key); },
                                                     FramesFor(command.number));
            if (!reached) {
                throw ScenarioError("expected the screen closed within " +
                                    SecondsText(command.number) + " s, found it still open");
            }
            break;
        }
        case Kind::UntilShown: {
            const std::string& path = command.subject;
            std::string why;
            // The path is resolved again on each test, because the element may not exist yet or
            // may be replaced while the game runs. Any reason counts as not yet, until the frame
            // limit is reached.
            const bool shown = FrameLoop::RunUntil(
                [&path, &why] {
                    try {
                        if (!EngineObjectPath::IsEnginePath(path)) {
                            why = TouchTarget::AimAt(ElementPath::Resolve(path)).why;
                        } else if ((why = TouchTarget::WhyAdCovers()).empty()) {
                            // Reached only when no advertisement covers the screen; otherwise
                            // `why` already names it.
                            why = EngineObjectPath::WhyUnreachable(path);
                        }
                    } catch (const ScenarioError& error) {
                        // A path that does not resolve is a reason to go on waiting, not a
                        // failure. Other exceptions are not caught here and end the command at
                        // once.
                        why = error.what();
                    }
                    return why.empty();
                },
                FramesFor(command.number));
            if (!shown) {
                throw ScenarioError("expected an element a player can tap within " +
                                    SecondsText(command.number) + " s, found: " + why);
            }
            break;
        }
        case Kind::ExpectText: {
            const std::string text = EngineObjectPath::IsEnginePath(command.subject)
                                         ? EngineObjectPath::Text(command.subject)
                                         : ElementPath::Resolve(command.subject).text();
            // The full texts are compared, though the message cuts both: two long texts that
            // differ only after the cut look alike in it.
            if (text != command.value) {
                throw ScenarioError("expected the text " + Quote(command.value) + ", found " +
                                    Quote(text));
            }
            break;
        }
        case Kind::ExpectScene: {
            const std::string scene = platform::engine::SceneManager::GetActiveScene().name();
            if (scene != command.subject) {
                throw ScenarioError("expected the active scene " + Quote(command.subject) +
                                    ", found " + Quote(scene));
            }
            break;
        }
        case Kind::ExpectPref: {
            const auto value = platform::engine::PlayerPrefs::Store().Get(command.subject);
            // A missing key gets its own message, so it cannot be mistaken for a stored empty
            // string.
            if (!value) {
                throw ScenarioError("expected " + Shown(command.subject) + "=" +
                                    Shown(command.value) + ", found no such key");
            }
            // Compared in printed form, so the script must write the value as PreferenceText does:
            // a float of one half matches "0.5" but not "0.50", and a line break is written as \n.
            const std::string text = PreferenceText::Format(*value);
            if (text != command.value) {
                throw ScenarioError("expected " + Shown(command.subject) + "=" +
                                    Shown(command.value) + ", found " + Shown(command.subject) +
                                    "=" + Shown(text));
            }
            break;
        }
        case Kind::ExpectQuit:
            if (!platform::engine::Application::quitRequested()) {
                throw ScenarioError("expected the game to have asked to quit, found it running");
            }
            break;
        case Kind::Clock:
            command.time->ApplyToClock();
            break;
        case Kind::TimeZone:
            platform::engine::Clock::SetLocalZone(command.subject);
            break;
        case Kind::Prefs:
            // Uses the same format as expect-pref, so a printed value can be copied into a script
            // as the expected one.
            for (const auto& [key, value] : platform::engine::PlayerPrefs::Store().Entries()) {
                out_ << key << "=" << PreferenceText::Format(value) << "\n";
            }
            out_.flush();
            break;
        case Kind::ExpectPage: {
            // The cast gives null for an element that is not a component. That case and a
            // component without the named controller end in the same message.
            const auto* component = dynamic_cast<const platform::uikit::Component*>(
                &ElementPath::Resolve(command.subject));
            const platform::uikit::Controller* controller =
                component != nullptr ? component->GetController(command.value) : nullptr;
            if (controller == nullptr) {
                throw ScenarioError("expected a controller " + Quote(command.value) +
                                    ", found the element has none of that name");
            }
            const int page = static_cast<int>(command.number);
            if (controller->selectedIndex() != page) {
                throw ScenarioError("expected page " + std::to_string(page) + ", found page " +
                                    std::to_string(controller->selectedIndex()));
            }
            break;
        }
        case Kind::Visible:
        case Kind::Hidden: {
            const platform::uikit::Element& element = ElementPath::Resolve(command.subject);
            // Both parts are needed: an element whose own chain is visible but which is not on the
            // stage counts as hidden.
            const bool visible = element.onStage() && element.IsVisibleInHierarchy();
            const bool wanted = command.kind == Kind::Visible;
            if (visible != wanted) {
                throw ScenarioError(std::string("expected the element ") +
                                    (wanted ? "visible" : "hidden") + ", found it " +
                                    (visible ? "visible" : "hidden"));
            }
            break;
        }
        case Kind::Ads: {
            auto& ads = platform::ads::AdServices::SimulatedMediation();
            // "ready" and "fill" both turn a format's supply on, and any other state turns it off.
            // The value is unused in this form for the last branch below, which reads it as the
            // outcome of the next rewarded advertisement.
            const bool on = command.value == "ready" || command.value == "fill";
            if (command.subject == "rewarded") {
                ads.SetRewardedFill(on);
            } else if (command.subject == "interstitial") {
                ads.SetInterstitialFill(on);
            } else if (command.subject == "banner") {
                ads.SetBannerFill(on);
            } else {
                using platform::ads::RewardedOutcome;
                ads.SetNextRewardedOutcome(command.value == "earn"    ? RewardedOutcome::Earn
                                           : command.value == "close" ? RewardedOutcome::Close
                                                                      : RewardedOutcome::Fail);
            }
            break;
        }
        case Kind::Network: {
            // The backend transport and the simulated advertising both follow the device.
            using platform::engine::NetworkReachability;
            // Only "on" connects the device; any other value cuts it off.
            platform::engine::Application::SetInternetReachability(
                command.value == "on" ? NetworkReachability::ReachableViaLocalAreaNetwork
                                      : NetworkReachability::NotReachable);
            break;
        }
        case Kind::Backend: {
            // The cast also gives null when no transport is set or another kind is in use, and the
            // command then fails instead of being ignored.
            auto* transport = dynamic_cast<platform::backend::InProcessTransport*>(
                platform::backend::BackendClient::Instance().transport());
            if (transport == nullptr) {
                throw ScenarioError("this run has no in-process backend to script");
            }
            // In both forms `value` is the request. `number` holds seconds for latency and a count
            // of failures otherwise.
            if (command.subject == "latency") {
                transport->SetLatency(command.value, command.number);
            } else {
                transport->FailNext(command.value, static_cast<int>(command.number));
            }
            break;
        }
        case Kind::Pause:
            // No frames run in the background; the device clock moves on, then the game resumes
            // and runs one frame.
            FrameLoop::SendApplicationPause(true);
            // The clock has to move between the two calls: moved after the resume, the game would
            // find no time gone by when it is told to go on.
            platform::engine::Clock::AdvanceSeconds(command.number);
            FrameLoop::SendApplicationPause(false);
            FrameLoop::Step();
            break;
        case Kind::Slide: {
            auto* slider =
                dynamic_cast<platform::uikit::Slider*>(&ElementPath::Resolve(command.subject));
            if (slider == nullptr) {
                throw ScenarioError("expected a slider, found another kind of element");
            }
            // A slide has no forced form, so this check always applies. It comes before the
            // change, so a refused slide leaves the slider where it was.
            const std::string why = platform::uikit::UIDriver::WhyUnreachable(*slider);
            if (!why.empty()) {
                throw ScenarioError("expected an element a player can drag, found: " + why);
            }
            platform::uikit::UIDriver::ChangeSlider(*slider, command.number);
            break;
        }
        case Kind::TouchHold:
            BattleDriver::Touch(command.subject);
            break;
        case Kind::TouchRelease:
            BattleDriver::Release(command.subject);
            break;
        case Kind::TouchPress:
            BattleDriver::Press(command.subject);
            break;
        case Kind::Joystick:
            BattleDriver::Joystick(command.subject, static_cast<float>(command.number),
                                   static_cast<float>(command.number2));
            break;
        case Kind::Look:
            // Here `number` and `number2` are the distances of the drag and `number3` is its
            // length in frames, hence the cast to int.
            BattleDriver::Look(command.subject, static_cast<float>(command.number),
                               static_cast<float>(command.number2),
                               static_cast<int>(command.number3));
            break;
        case Kind::Click:
            BattleDriver::Click(command.subject);
            break;
        case Kind::ExpectUiText: {
            const std::string found = BattleDriver::Text(command.subject);
            if (found != command.value) {
                throw ScenarioError("expected the text " + Quote(command.value) + ", found " +
                                    Quote(found));
            }
            break;
        }
        case Kind::Bot:
            // Any value but "off" switches the bot on and is handed over as written, "on" as well
            // as the name of a profile.
            if (command.value == "off") {
                BattleDriver::Bot(false);
            } else {
                BattleDriver::Bot(true, command.value);
            }
            break;
        case Kind::UntilBattleEnd:
            BattleDriver::UntilBattleEnd(command.number);
            break;
        case Kind::Restart:
            // The callback is optional, so a host without one makes the command fail instead of
            // calling an empty function.
            if (!restart_) {
                throw ScenarioError("this host cannot restart the game");
            }
            // When the callback returns, Run goes on with the next line of the same script, now
            // against the restarted game.
            restart_(command.relaunch);
            break;
    }
}

}  // namespace headless
