#pragma once

#include "platform/touch/TouchControl.h"

namespace platform::touch {

// An on-screen button read by its object's name ("Fire", "Zoom", "Reload", "Jump", ...): held
// while a finger is on it, down in the frame the finger arrives, up in the frame it leaves.
// A finger sliding onto it presses it (swipe-in on by default) and sliding off releases it.
class TouchButton : public TouchControl {
public:
    TouchButton();
    explicit TouchButton(TouchRect area);

    // Brought up to date with this frame's touches first.
    bool held() const { return IsTouched(); }
    bool down() const;
    bool up() const;

protected:
    void OnFingerDown(engine::Vector2 position) override;
    void OnFingerMove(engine::Vector2 position, engine::Vector2 delta) override;
    void OnFingerUp() override;
    void OnNewFrame() override;

private:
    bool down_ = false;
    bool up_ = false;
};

}  // namespace platform::touch
