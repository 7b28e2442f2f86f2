#pragma once

#include "platform/engine/Behaviour.h"

// Sets its own object active or inactive when the scene starts.
class setActiveOnAwake : public platform::engine::Behaviour {
public:
    bool active = false;
    void Awake() override;
};
