#pragma once

#include <string>

namespace headless {

// What scenario scripts do in a battle: the touch controls by name, fed through the engine's
// touches as fingers; engine-interface elements (buttons, toggles, the weapon chooser's
// background) by object name or path; the scripted player; waiting for the battle's end.
// Failures throw ScenarioError.
class BattleDriver {
public:
    // A finger down on the named touch button (or control) and held there.
    static void Touch(const std::string& control);
    // The finger on the named control lifts.
    static void Release(const std::string& control);
    // Down in one frame, up in the next (two frames).
    static void Press(const std::string& control);
    // The joystick pushed to (x, y) of its range (each -1..1); (0, 0) lets go.
    static void Joystick(const std::string& control, float x, float y);
    // A finger drags on the look pad by (dx, dy) pixels spread over `frames` frames, then lifts.
    static void Look(const std::string& control, float dx, float dy, int frames);
    // Clicks an engine button or toggle, or presses on a panel that takes presses, found by
    // object name or path among the active objects.
    static void Click(const std::string& object);
    // The text of an engine text element (found as for Click).
    static std::string Text(const std::string& object);
    // The scripted player plays every battle from now on (or no longer), as `profile` says
    // ("aim", "idle", "casual", "skilled").
    static void Bot(bool on, const std::string& profile = "aim");
    // Runs frames until the running battle has ended (won or lost); fails after `maxSeconds`
    // of game time or when no battle runs.
    static void UntilBattleEnd(double maxSeconds);
    // Lifts every finger the driver put down (between scripts and on reset).
    static void Reset();
};

}  // namespace headless
