#include "platform/touch/TouchControl.h"

#include "platform/touch/TouchInput.h"

namespace platform::touch {

void TouchControl::SetIgnoreTouches(bool ignore) {
    // A finger already on the control keeps it; only new fingers are turned away.
    ignoreTouches_ = ignore;
}

bool TouchControl::IsTouched() const {
    TouchInput::Refresh();
    return fingerId_ >= 0;
}

void TouchControl::OnEnable() {
    TouchInput::Register(this);
}

void TouchControl::OnDisable() {
    Release();
    TouchInput::Unregister(this);
}

void TouchControl::Claim(const engine::Touch& touch) {
    fingerId_ = touch.fingerId;
    OnFingerDown(touch.position);
}

void TouchControl::Release() {
    if (fingerId_ < 0) {
        return;
    }
    fingerId_ = -1;
    OnFingerUp();
}

}  // namespace platform::touch
