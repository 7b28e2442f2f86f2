#pragma once

#include <optional>
#include <string>
#include <vector>

#include "DriverCommand.h"
#include "IsoTime.h"

#include "platform/engine/SystemLanguage.h"

class UIKey;

namespace headless {

// One line of a scenario script, read and checked; ScenarioRunner carries it out.
struct ScenarioCommand {
    enum class Kind {
        Driver,          // one of DriverCommands, with its arguments in `args`
        Wait,            // wait SECONDS          game (scaled) seconds
        WaitReal,        // wait-real SECONDS     real seconds, also while the game is frozen
        Step,            // step FRAMES
        Tap,             // tap PATH [--force]
        Back,            // back
        ExpectOpen,      // expect-open SCREEN
        ExpectClosed,    // expect-closed SCREEN
        UntilOpen,       // until-open SCREEN [MAX-SECONDS]
        UntilClosed,     // until-closed SCREEN [MAX-SECONDS]
        UntilShown,      // until-shown PATH [MAX-SECONDS]   the element exists and can be tapped
        ExpectText,      // expect-text PATH TEXT
        ExpectScene,     // expect-scene NAME
        ExpectPref,      // expect-pref KEY VALUE
        ExpectQuit,      // expect-quit
        Clock,           // clock ISO-TIME
        TimeZone,        // tz POSIX-RULE
        Prefs,           // prefs
        ExpectPage,      // expect-page PATH CONTROLLER PAGE
        Visible,         // expect-visible PATH   the element and its ancestors are visible
        Hidden,          // expect-hidden PATH    the element exists but is not visible
        Slide,           // slide PATH VALUE      drags a slider as a player would
        TouchHold,       // touch CONTROL         a finger down on a touch control, held
        TouchRelease,    // release CONTROL       that finger lifts
        TouchPress,      // press CONTROL         down one frame, up the next
        Joystick,        // joystick CONTROL X Y  the stick pushed to (X, Y); 0 0 lets go
        Look,            // look CONTROL DX DY FRAMES   a drag on the look pad
        Click,           // click OBJECT          an engine-interface button, toggle or panel
        ExpectUiText,    // expect-ui-text OBJECT TEXT   an engine-interface text
        Bot,             // bot on|off|PROFILE    the scripted player plays the battles (on: aim)
        UntilBattleEnd,  // until-battle-end [MAX-SECONDS]
        Ads,             // ads FORMAT STATE      scripts the simulated advertising service
        Pause,           // pause SECONDS         the application in the background that long
        Network,         // network on|off        the device's connection (backend and advertising)
        Backend,         // backend fail REQUEST [COUNT] | backend latency REQUEST SECONDS
        Restart,  // restart [--clock ISO-TIME] [--tz RULE] [--language NAME] [--offline|--online]
    };

    // What a restart changes about the device; anything unset stays as it is at the restart.
    struct Relaunch {
        std::optional<IsoTime> clock;
        std::optional<std::string> timeZone;
        std::optional<platform::engine::SystemLanguage> language;
        std::optional<bool> network;
    };

    Kind kind = Kind::Step;
    int line = 0;
    // The line as written, without surrounding blanks.
    std::string text;
    // The screen of expect-open/-closed and until-open/-closed.
    const UIKey* screen = nullptr;
    // The element path (tap, expect-text), scene name, preference key, time-zone rule or the
    // advertising format of ads.
    std::string subject;
    // The expected text (expect-text, expect-pref); the state of ads.
    std::string value;
    // Seconds or frames (the x of joystick and look).
    double number = 0.0;
    // A driver command and its arguments.
    const DriverCommand* driver = nullptr;
    std::vector<std::string> args;
    // The y of joystick and look; the frames of look.
    double number2 = 0.0;
    double number3 = 0.0;
    std::optional<IsoTime> time;
    Relaunch relaunch;
    // tap --force: clicks the element without checking that a touch would reach it.
    bool force = false;
};

}  // namespace headless
