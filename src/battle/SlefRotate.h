#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vector2.h"

// A turntable: with `range` it swings back and forth about the world's up axis; while a pointer
// that went down on it stays down, it turns by half the pointer's horizontal movement.
class SlefRotate : public platform::engine::Behaviour {
public:
    bool range = false;
    float rangeAngle = 0.2f;
    float direction = 0.1f;
    platform::engine::Vector2 lastPointer;

    // The engine's pointer callbacks on the object.
    void OnPointerDown(platform::engine::Vector2 position);
    void OnPointerUp();
    bool dragging() const { return dragging_; }

    void Update() override;

private:
    bool dragging_ = false;
};
