#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SkinnedMeshRenderer.h"

// Gives its skinned mesh a material drawn from `Matr` when the scene starts.
class RandomTextureChange : public platform::engine::Behaviour {
public:
    std::vector<std::shared_ptr<platform::engine::Material>> Matr;
    void Start() override;
};
