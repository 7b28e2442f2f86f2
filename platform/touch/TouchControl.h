#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Touch.h"
#include "platform/engine/Vector2.h"
#include "platform/touch/TouchRect.h"

namespace platform::touch {

// Base of the on-screen controls. A control owns at most one finger at a time: the finger that
// went down inside its area (or, for controls that take swipes in, the first free finger that
// moves into it). Controls take part while they are active and enabled; TouchInput hands the
// engine's touches to them once per frame, in the order the controls were enabled.
class TouchControl : public engine::Behaviour {
public:
    TouchControl() = default;
    explicit TouchControl(TouchRect area) : area_(area) {}

    const TouchRect& area() const { return area_; }
    void SetArea(TouchRect area) { area_ = area; }

    // While set the control claims no new finger; a finger it already holds stays.
    bool ignoreTouches() const { return ignoreTouches_; }
    void SetIgnoreTouches(bool ignore);

    // A free finger moving into the area is taken over.
    bool swipeIn() const { return swipeIn_; }
    void SetSwipeIn(bool value) { swipeIn_ = value; }
    // The held finger stays with the control after it leaves the area; otherwise leaving
    // releases it.
    bool swipeOut() const { return swipeOut_; }
    void SetSwipeOut(bool value) { swipeOut_ = value; }

    // Brought up to date with this frame's touches first.
    bool IsTouched() const;
    int fingerId() const { return fingerId_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The finger went down on (or slid into) the control.
    virtual void OnFingerDown(engine::Vector2 position) = 0;
    // Called every frame the finger stays, with its movement since the last frame.
    virtual void OnFingerMove(engine::Vector2 position, engine::Vector2 delta) = 0;
    // The finger lifted, left the area or the control let go.
    virtual void OnFingerUp() = 0;
    // Start of a new frame: per-frame values (edges, deltas) are cleared here.
    virtual void OnNewFrame() = 0;

private:
    friend class TouchInput;
    void Claim(const engine::Touch& touch);
    void Release();

    TouchRect area_;
    bool ignoreTouches_ = false;
    bool swipeIn_ = false;
    bool swipeOut_ = true;
    int fingerId_ = -1;
};

}  // namespace platform::touch
