/*
 * Provides the float vector arithmetic that Transform and AimBot build on. Operations return new
 * values, apart from the compound assignments, which are written in terms of the plain operators.
 * Functions that need a square root or arc cosine are not constexpr; the rest are. Cases without a
 * direction, such as very short vectors, get a defined result instead of a division by zero.
 */
#pragma once

#include <cmath>

namespace platform::engine {

// A 3D vector of floats. Left-handed world: +X right, +Y up, +Z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Avoids the square root, so it suits comparing distances; limits must then be squared too.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // Zero for vectors too short to have a direction.
    Vector3 normalized() const {
        const float m = magnitude();
        // A length of 1e-5 or less gives zero, so callers needing a unit vector must handle that
        // result.
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : zero();
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        // The order of arguments sets the sign: Cross(right(), up()) is forward(), and swapping
        // them gives back().
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static float Distance(const Vector3& a, const Vector3& b) {
        return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.magnitude();
    }
    // t is clamped to [0, 1].
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        // Clamping prevents extrapolation: from 0 to 10, t = 1.5 gives 10, not 15.
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
        const Vector3 d{target.x - current.x, target.y - current.y, target.z - current.z};
        const float m = d.magnitude();
        // Returning the target itself avoids overshoot and lands on it exactly. The zero test also
        // prevents 0 / 0 when maxDelta is negative.
        if (m <= maxDelta || m == 0.0f) {
            return target;
        }
        // Steps maxDelta along the unit direction: from x = 0 towards x = 10 with maxDelta 3 gives
        // x = 3. A negative maxDelta moves away from the target.
        return {current.x + d.x / m * maxDelta, current.y + d.y / m * maxDelta,
                current.z + d.z / m * maxDelta};
    }
    // Angle in degrees between two directions.
    static float Angle(const Vector3& a, const Vector3& b) {
        const float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        // With a zero or tiny vector there is no angle to measure, so the result is 0.
        if (denom < 1e-15f) {
            return 0.0f;
        }
        float c = Dot(a, b) / denom;
        // Rounding can push the cosine just past 1 for parallel vectors, and acos would then
        // return NaN.
        c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
        // Converts radians to degrees; the result lies in 0 to 180 and carries no turning
        // direction.
        return std::acos(c) * 57.29577951308232f;
    }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Does not check for zero; callers must rule it out, as normalized() does.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    constexpr Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }
    // Exact comparison; use Distance for tolerance.
    constexpr bool operator==(const Vector3&) const = default;
};

constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

}  // namespace platform::engine
