#pragma once

#include <array>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Vector3.h"
#include "platform/render/scene/LevelSurface.h"
#include "platform/render/scene/SceneView.h"

namespace platform::render::scene {

// A map's own look, put on any object of its scene by whoever builds the level: the light,
// the ambient light and the fog (read every frame), and textures in place of a surface's own
// (addresses under the assets; empty keeps the surface's). The battle scene pass uses the first
// active one it finds; without one it uses SceneView's defaults and LookOf's textures.
// Textures are read when a look is first seen.
class SceneLook : public engine::Behaviour {
public:
    engine::Vector3 lightDirection = SceneView{}.lightDirection;
    engine::Color lightColor = SceneView{}.lightColor;
    engine::Color ambientColor = SceneView{}.ambientColor;
    engine::Color fogColor = SceneView{}.fogColor;
    float fogStart = SceneView{}.fogStart;
    float fogEnd = SceneView{}.fogEnd;
    std::array<std::string, kLevelSurfaceCount> textures;

    void SetTexture(LevelSurface surface, std::string address) {
        textures[static_cast<std::size_t>(surface)] = std::move(address);
    }
};

}  // namespace platform::render::scene
