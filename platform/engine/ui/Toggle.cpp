/*
 * Routes clicks and direct changes through SetIsOn, so both notify listeners alike.
 */
#include "platform/engine/ui/Toggle.h"

#include <exception>

#include "platform/engine/Debug.h"

namespace platform::engine::ui {

void Toggle::SetIsOn(bool isOn) {
    if (isOn_ == isOn) {
        return;
    }
    // Stored before listeners run, so they read the new value from isOn(), and setting it again
    // inside one returns at once.
    isOn_ = isOn;
    onValueChanged_.ForEach([isOn](const auto& listener) {
        try {
            listener(isOn);
        } catch (const std::exception& e) {
            Debug::LogError(e.what());
        }
    });
}

bool Toggle::Click() {
    if (!IsInteractable()) {
        return false;
    }
    SetIsOn(!isOn_);
    return true;
}

}  // namespace platform::engine::ui
