#pragma once

#include "platform/engine/Color.h"
#include "platform/render/Rect.h"
#include "platform/render/TextureId.h"
#include "platform/render/Transform2D.h"

namespace platform::render {

// One textured, tinted rectangle: `rect` in the quad's own units, placed by `transform`, then
// by the renderer's view. `uv` is the part of the texture shown (0..1, may be flipped). The
// colour multiplies the texture; its alpha is the quad's opacity.
struct Quad {
    TextureId texture;
    Rect rect;
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    engine::Color color = engine::Color::white();
    Transform2D transform;
    // The part of the texture shown has no transparent pixel and the colour's alpha is 1: the
    // quad hides what is under it, so a quad covering the whole target saves drawing what
    // came before.
    bool opaque = false;
};

}  // namespace platform::render
