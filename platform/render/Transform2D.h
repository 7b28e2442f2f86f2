#pragma once

#include <cmath>

#include "platform/engine/Vector2.h"

namespace platform::render {

// A 2D affine transform, y downwards: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// A * B applies B first, then A.
struct Transform2D {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static constexpr Transform2D Identity() { return {}; }
    static constexpr Transform2D Translation(float x, float y) {
        return {1.0f, 0.0f, 0.0f, 1.0f, x, y};
    }
    static constexpr Transform2D Scale(float sx, float sy) {
        return {sx, 0.0f, 0.0f, sy, 0.0f, 0.0f};
    }
    // Positive degrees turn clockwise on the screen (y points down).
    static Transform2D Rotation(float degrees) {
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r);
        const float sn = std::sin(r);
        return {cs, sn, -sn, cs, 0.0f, 0.0f};
    }

    constexpr Transform2D operator*(const Transform2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr engine::Vector2 Apply(engine::Vector2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // Neither rotated nor skewed: a rectangle stays an axis-aligned rectangle.
    constexpr bool IsAxisAligned() const { return b == 0.0f && c == 0.0f; }
    constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace platform::render
