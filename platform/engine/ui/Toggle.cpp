#include "platform/engine/ui/Toggle.h"

namespace platform::engine::ui {

void Toggle::SetIsOn(bool isOn) {
    if (isOn_ == isOn) {
        return;
    }
    isOn_ = isOn;
    onValueChanged_.Raise(isOn);
}

bool Toggle::Click() {
    if (!IsInteractable()) {
        return false;
    }
    SetIsOn(!isOn_);
    return true;
}

}  // namespace platform::engine::ui
