#pragma once

#include "platform/engine/Behaviour.h"

namespace platform::engine::ui {

// Base of the clickable elements: an interactable flag, combined with the interactable flags
// of every CanvasGroup on the object and its ancestors.
class Selectable : public Behaviour {
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // Active and enabled, interactable, and no enclosing CanvasGroup blocks interaction.
    bool IsInteractable() const;

private:
    bool interactable_ = true;
};

}  // namespace platform::engine::ui
