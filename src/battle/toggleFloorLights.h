#pragma once

#include "platform/engine/Behaviour.h"

namespace platform::engine {
class GameObject;
}

// On the player's entry lights one floor and darkens another.
class toggleFloorLights : public platform::engine::Behaviour {
public:
    platform::engine::GameObject* floorToActivate = nullptr;
    platform::engine::GameObject* floorToDeactivate = nullptr;

    void OnTriggerEnter(platform::engine::Collider& other) override;
};
