#pragma once

#include <string_view>
#include <vector>

namespace platform::touch {

class TouchControl;
class TouchButton;
class Joystick;
class TouchPad;

// The touch controls of the running scene, fed by the engine's touches. Every read first brings
// the controls up to date with the current frame's touches (once per frame), so what a control
// reports does not depend on the order in which behaviours update.
//
// Per frame, fingers are looked at in the order they went down: a finger that went down is
// given to the first enabled control (in enabling order) whose area holds it and that is free
// and not ignoring touches; a held finger moves its control, or is released when it lifts, or
// when it leaves the area of a control without swipe-out; a free finger that moves over a free
// control with swipe-in is taken by it.
class TouchInput {
public:
    // Unknown names read as not pressed; several buttons of one name count as one.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // The first enabled control of that kind whose object has that name, or null.
    static TouchButton* FindButton(std::string_view name);
    static Joystick* FindJoystick(std::string_view name);
    static TouchPad* FindTouchPad(std::string_view name);
    static TouchControl* FindControl(std::string_view name);

    // Enabled controls in enabling order.
    static const std::vector<TouchControl*>& Controls();
    // Changes whenever a control is enabled or disabled, and at a process reset.
    static unsigned controlsVersion();

    // Brings the controls up to date with this frame's touches; reads call it themselves.
    static void Refresh();

private:
    friend class TouchControl;
    static void Register(TouchControl* control);
    static void Unregister(TouchControl* control);
};

}  // namespace platform::touch
