#pragma once

#include <string>
#include <vector>

namespace platform::touch {

class TouchButton;

// The touch buttons of one name, looked up once: reads go straight to the buttons found, and
// the name is looked up again only after controls were enabled, disabled or renamed. Reads as
// TouchInput::GetButton, GetButtonDown and GetButtonUp of the same name do (several buttons of
// one name count as one; an unknown name reads as not pressed).
class NamedButton {
public:
    explicit NamedButton(std::string name);

    bool held();
    bool down();
    bool up();

private:
    // Brings the controls up to date with this frame's touches, then the list of buttons.
    void Refresh();

    std::string name_;
    std::vector<TouchButton*> buttons_;
    unsigned controlsVersion_ = 0;
    unsigned nameChanges_ = 0;
    bool resolved_ = false;
};

}  // namespace platform::touch
