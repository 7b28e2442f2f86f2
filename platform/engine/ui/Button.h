#pragma once

#include "platform/engine/MulticastDelegate.h"
#include "platform/engine/ui/Selectable.h"

namespace platform::engine::ui {

// A push button: its click listeners run, in attachment order, when it is clicked while
// interactable (see Selectable::IsInteractable). A listener that throws is logged as an error
// and the rest still run.
class Button : public Selectable {
public:
    using ClickEvent = MulticastDelegate<void()>;

    ClickEvent& onClick() { return onClick_; }

    // Clicks as a tap would; returns whether the listeners ran.
    bool Click();

private:
    ClickEvent onClick_;
};

}  // namespace platform::engine::ui
