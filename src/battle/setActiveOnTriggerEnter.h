#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"

namespace platform::engine {
class GameObject;
}

// On the player's entry sets every object of `objectsToSet` to `active`, then (with
// `selfDestroy`) removes itself, so it works once.
class setActiveOnTriggerEnter : public platform::engine::Behaviour {
public:
    std::vector<platform::engine::GameObject*> objectsToSet;
    bool active = true;
    bool selfDestroy = true;

    void OnTriggerEnter(platform::engine::Collider& other) override;

private:
    bool spent_ = false;
};
