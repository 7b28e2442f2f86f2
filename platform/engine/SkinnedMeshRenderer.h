#pragma once

#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"

namespace platform::engine {

// A surface look, by name; shared between renderers.
struct Material {
    std::string name;
    static std::shared_ptr<Material> Create(std::string name) {
        return std::make_shared<Material>(Material{std::move(name)});
    }
};

// Draws a skinned mesh with one material. Headless it only keeps the material.
class SkinnedMeshRenderer : public Behaviour {
public:
    std::shared_ptr<Material> material;
};

}  // namespace platform::engine
