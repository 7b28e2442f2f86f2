#pragma once

#include <string_view>

#include "platform/touch/TouchControl.h"

namespace platform::touch {

// A virtual stick: the finger's offset from the centre of the area, divided by the radius and
// limited to the unit circle, gives the axes "Horizontal" (x, right positive) and "Vertical"
// (y, up positive). Letting go centres the stick (both axes exactly 0).
class Joystick : public TouchControl {
public:
    Joystick() = default;
    explicit Joystick(TouchRect area) : TouchControl(area) {}

    // Half the smaller side of the area unless set (must be positive).
    float radius() const;
    void SetRadius(float radius) { radius_ = radius > 0.0f ? radius : 0.0f; }

    // Brought up to date with this frame's touches first.
    engine::Vector2 axes() const;
    // "Horizontal" or "Vertical"; any other name reads 0.
    float GetAxis(std::string_view axis) const;

    void OnDisable() override;

protected:
    void OnFingerDown(engine::Vector2 position) override;
    void OnFingerMove(engine::Vector2 position, engine::Vector2 delta) override;
    void OnFingerUp() override;
    void OnNewFrame() override {}

private:
    void Follow(engine::Vector2 position);

    float radius_ = 0.0f;
    engine::Vector2 axes_{};
};

}  // namespace platform::touch
