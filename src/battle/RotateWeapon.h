#pragma once

#include "platform/engine/Behaviour.h"

// A weapon on display that spins: 0.1 seconds after the scene starts its rigid body (if any) may
// only move vertically, then each frame it turns about y at `speed` degrees per second.
class RotateWeapon : public platform::engine::Behaviour {
public:
    static constexpr int kConstraints = -5;
    float speed = 90.0f;
    bool startRo = false;
    float elapsed = 0.0f;

    void Start() override;
    void Update() override;
};
