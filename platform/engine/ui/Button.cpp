#include "platform/engine/ui/Button.h"

namespace platform::engine::ui {

bool Button::Click() {
    if (!IsInteractable()) {
        return false;
    }
    onClick_.Raise();
    return true;
}

}  // namespace platform::engine::ui
