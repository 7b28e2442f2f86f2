/*
 * Answers held, down and up for the touch buttons of one name, where one matching button is enough
 * for true. Each query calls Refresh first, which updates the touch input and rebuilds the cached
 * list when a counter has changed.
 */
#include "platform/touch/NamedButton.h"

#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchControl.h"
#include "platform/touch/TouchInput.h"

namespace platform::touch {

NamedButton::NamedButton(std::string name) : name_(std::move(name)) {}

void NamedButton::Refresh() {
    TouchInput::Refresh();
    const unsigned controls = TouchInput::controlsVersion();
    const unsigned names = engine::GameObject::nameChanges();
    // The cached raw pointers may be used only while both counters equal those of the last scan.
    // resolved_ forces the first scan, when the counters could still match their initial zeros.
    if (resolved_ && controls == controlsVersion_ && names == nameChanges_) {
        return;
    }
    buttons_.clear();
    for (TouchControl* control : TouchInput::Controls()) {
        if (control->name() == name_) {
            if (auto* button = dynamic_cast<TouchButton*>(control)) {
                buttons_.push_back(button);
            }
        }
    }
    controlsVersion_ = controls;
    nameChanges_ = names;
    resolved_ = true;
}

bool NamedButton::held() {
    Refresh();
    for (const TouchButton* button : buttons_) {
        if (button->held()) {
            return true;
        }
    }
    return false;
}

bool NamedButton::down() {
    Refresh();
    for (const TouchButton* button : buttons_) {
        if (button->down()) {
            return true;
        }
    }
    return false;
}

bool NamedButton::up() {
    Refresh();
    for (const TouchButton* button : buttons_) {
        if (button->up()) {
            return true;
        }
    }
    return false;
}

}  // namespace platform::touch
