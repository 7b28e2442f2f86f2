#pragma once

#include "platform/engine/MulticastDelegate.h"
#include "platform/engine/ui/Selectable.h"

namespace platform::engine::ui {

// An on/off switch. Changing isOn raises onValueChanged with the new value (only on a change);
// a listener that throws is logged as an error and the rest still run.
class Toggle : public Selectable {
public:
    using ValueChangedEvent = MulticastDelegate<void(bool)>;

    Toggle() = default;
    explicit Toggle(bool isOn) : isOn_(isOn) {}

    bool isOn() const { return isOn_; }
    void SetIsOn(bool isOn);
    void SetIsOnWithoutNotify(bool isOn) { isOn_ = isOn; }
    ValueChangedEvent& onValueChanged() { return onValueChanged_; }

    // Flips the value as a tap would, when interactable; returns whether it flipped.
    bool Click();

private:
    bool isOn_ = false;
    ValueChangedEvent onValueChanged_;
};

}  // namespace platform::engine::ui
