#pragma once

#include "platform/engine/Behaviour.h"

namespace platform::engine {
class BoxCollider;
}

// When any collider enters its trigger, enables `triggerToActivate`.
class EdgeClimbTriggerActivate : public platform::engine::Behaviour {
public:
    platform::engine::BoxCollider* triggerToActivate = nullptr;

    void OnTriggerEnter(platform::engine::Collider& other) override;
};
