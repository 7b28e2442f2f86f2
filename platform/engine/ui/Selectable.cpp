/*
 * Tests the element's own flag and active state first, so the CanvasGroup walk runs only when both
 * hold.
 */
#include "platform/engine/ui/Selectable.h"

#include "platform/engine/ui/CanvasGroup.h"

namespace platform::engine::ui {

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

}  // namespace platform::engine::ui
