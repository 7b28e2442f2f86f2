#pragma once

#include <string_view>

#include "platform/touch/TouchControl.h"

namespace platform::touch {

// A look area: the held finger's movement in this frame, in pixels times `sensitivity`, gives
// the axes "Horizontal" and "Vertical"; a resting or absent finger gives 0. The first frame of
// a finger gives 0 (it has not moved yet). Swipe-in and swipe-out are off and on by default.
class TouchPad : public TouchControl {
public:
    static constexpr float kDefaultSensitivity = 0.1f;

    TouchPad() = default;
    explicit TouchPad(TouchRect area) : TouchControl(area) {}

    float sensitivity() const { return sensitivity_; }
    void SetSensitivity(float sensitivity) { sensitivity_ = sensitivity; }

    // Brought up to date with this frame's touches first.
    engine::Vector2 axes() const;
    float GetAxis(std::string_view axis) const;

protected:
    void OnFingerDown(engine::Vector2 position) override;
    void OnFingerMove(engine::Vector2 position, engine::Vector2 delta) override;
    void OnFingerUp() override;
    void OnNewFrame() override { axes_ = {}; }

private:
    float sensitivity_ = kDefaultSensitivity;
    engine::Vector2 axes_{};
};

}  // namespace platform::touch
