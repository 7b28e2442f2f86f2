#pragma once

#include <algorithm>

namespace platform::render {

// An axis-aligned rectangle: top-left corner and size, y growing downwards.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr float right() const { return x + width; }
    constexpr float bottom() const { return y + height; }
    constexpr bool empty() const { return width <= 0.0f || height <= 0.0f; }
    constexpr bool Contains(float px, float py) const {
        return px >= x && py >= y && px < right() && py < bottom();
    }
    // The common part; empty (zero size) when they do not overlap.
    constexpr Rect Intersect(const Rect& o) const {
        const float l = std::max(x, o.x);
        const float t = std::max(y, o.y);
        const float r = std::min(right(), o.right());
        const float b = std::min(bottom(), o.bottom());
        return r > l && b > t ? Rect{l, t, r - l, b - t} : Rect{l, t, 0.0f, 0.0f};
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace platform::render
