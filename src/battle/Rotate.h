#pragma once

#include "platform/engine/Behaviour.h"

// Spins about y at 100 degrees per second, keeping its starting x and z angles.
class Rotate : public platform::engine::Behaviour {
public:
    static constexpr float kDegreesPerSecond = 100.0f;
    void Start() override;
    void Update() override;

private:
    float x_ = 0.0f;
    float y_ = 0.0f;
    float z_ = 0.0f;
};
