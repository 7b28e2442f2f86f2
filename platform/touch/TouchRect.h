#pragma once

#include "platform/engine/Vector2.h"

namespace platform::touch {

// A screen area in pixels, origin at the bottom left like the engine's touches.
struct TouchRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Edges included, so a touch on the border of two controls goes to the first one asked.
    bool Contains(engine::Vector2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    engine::Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

}  // namespace platform::touch
