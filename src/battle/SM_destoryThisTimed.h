#pragma once

#include "platform/engine/Behaviour.h"

// Removes its object 5 seconds after the scene starts.
class SM_destoryThisTimed : public platform::engine::Behaviour {
public:
    static constexpr float kSeconds = 5.0f;
    void Start() override;
};
