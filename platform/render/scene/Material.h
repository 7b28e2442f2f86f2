#pragma once

#include "platform/engine/Color.h"
#include "platform/render/TextureId.h"

namespace platform::render::scene {

// How one draw of a mesh looks: a tint multiplying the vertex colours, an optional texture of
// the scene renderer (white when none) and how much of the colour shines unlit (1: a muzzle
// flash or a marker that light and fog leave alone).
struct Material {
    Material() = default;
    Material(const engine::Color& tint_, TextureId texture_ = {}, float emissive_ = 0.0f)
        : tint(tint_), texture(texture_), emissive(emissive_) {}

    engine::Color tint = engine::Color::white();
    TextureId texture;
    float emissive = 0.0f;
    // Whether it darkens what lies behind it from the light (flashes, markers and see-through
    // climbing zones do not).
    bool castsShadow = true;
};

}  // namespace platform::render::scene
