#include "platform/engine/ui/Button.h"

#include <exception>

#include "platform/engine/Debug.h"

namespace platform::engine::ui {

bool Button::Click() {
    if (!IsInteractable()) {
        return false;
    }
    // One failing listener must not keep the others from hearing the click.
    onClick_.ForEach([](const auto& listener) {
        try {
            listener();
        } catch (const std::exception& e) {
            Debug::LogError(e.what());
        }
    });
    return true;
}

}  // namespace platform::engine::ui
