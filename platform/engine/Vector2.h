/*
 * Arithmetic, length and blending for a pair of floats, passed around by value. The compound
 * operators go through the plain ones, so a change to how two vectors add reaches both forms.
 */
#pragma once

#include <cmath>

namespace platform::engine {

// A 2D vector of floats (screen and UI space).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Spares the square root, which is enough for comparing lengths: (3, 4) gives 25.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // A vector no longer than 1e-5 gives zero instead of a division by almost nothing; (3, 4) has
    // length 5 and gives (0.6, 0.8).
    Vector2 normalized() const {
        const float m = magnitude();
        return m > 1e-5f ? Vector2{x / m, y / m} : zero();
    }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) {
        return Vector2{a.x - b.x, a.y - b.y}.magnitude();
    }
    // The clamp on t keeps the result between the ends: from 10 to 20 with t at 1.5 gives 20, not
    // 25.
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    constexpr Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    // Compares the components exactly, without a tolerance.
    constexpr bool operator==(const Vector2&) const = default;
};

constexpr Vector2 operator*(float s, const Vector2& v) {
    return v * s;
}

}  // namespace platform::engine
