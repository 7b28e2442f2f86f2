#pragma once

#include <optional>
#include <string>
#include <vector>

#include "DriverCommand.h"
#include "IsoTime.h"

class UIKey;

namespace headless {

// One line of a scenario script, read and checked; ScenarioRunner carries it out.
struct ScenarioCommand {
    enum class Kind {
        Driver,        // one of DriverCommands, with its arguments in `args`
        Wait,          // wait SECONDS          game (scaled) seconds
        WaitReal,      // wait-real SECONDS     real seconds, also while the game is frozen
        Step,          // step FRAMES
        Tap,           // tap PATH
        Back,          // back
        ExpectOpen,    // expect-open SCREEN
        ExpectClosed,  // expect-closed SCREEN
        UntilOpen,     // until-open SCREEN [MAX-SECONDS]
        UntilClosed,   // until-closed SCREEN [MAX-SECONDS]
        UntilShown,    // until-shown PATH [MAX-SECONDS]   the element exists and can be tapped
        ExpectText,    // expect-text PATH TEXT
        ExpectScene,   // expect-scene NAME
        ExpectPref,    // expect-pref KEY VALUE
        ExpectQuit,    // expect-quit
        Clock,         // clock ISO-TIME
        TimeZone,      // tz POSIX-RULE
        Prefs,         // prefs
        ExpectPage,    // expect-page PATH CONTROLLER PAGE
        Visible,       // expect-visible PATH   the element and its ancestors are visible
        Hidden,        // expect-hidden PATH    the element exists but is not visible
        Slide,         // slide PATH VALUE      drags a slider as a player would
    };

    Kind kind = Kind::Step;
    int line = 0;
    // The line as written, without surrounding blanks.
    std::string text;
    // The screen of expect-open/-closed and until-open/-closed.
    const UIKey* screen = nullptr;
    // The element path (tap, expect-text), scene name, preference key or time-zone rule.
    std::string subject;
    // The expected text (expect-text, expect-pref).
    std::string value;
    // Seconds or frames.
    double number = 0.0;
    // A driver command and its arguments.
    const DriverCommand* driver = nullptr;
    std::vector<std::string> args;
    std::optional<IsoTime> time;
};

}  // namespace headless
