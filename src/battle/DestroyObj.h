#pragma once

#include "platform/engine/Behaviour.h"

// Removes its object after a delay.
class DestroyObj : public platform::engine::Behaviour {
public:
    void DestroySelfObj(float seconds);
};
