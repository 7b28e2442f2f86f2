#pragma once

#include <array>
#include <cmath>

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"

namespace platform::render::scene {

// A 4 x 4 matrix of floats, column-major (m[column * 4 + row]) as GL takes it.
struct Matrix4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 Identity() { return {}; }

    float& at(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }

    Matrix4 operator*(const Matrix4& o) const {
        Matrix4 r;
        for (int c = 0; c < 4; ++c) {
            for (int row = 0; row < 4; ++row) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    sum += at(row, k) * o.at(k, c);
                }
                r.at(row, c) = sum;
            }
        }
        return r;
    }

    // Translation, then rotation, then scale applied to a point (T * R * S).
    static Matrix4 TRS(const engine::Vector3& position, const engine::Quaternion& rotation,
                       const engine::Vector3& scale) {
        const engine::Vector3 x = rotation * engine::Vector3{scale.x, 0.0f, 0.0f};
        const engine::Vector3 y = rotation * engine::Vector3{0.0f, scale.y, 0.0f};
        const engine::Vector3 z = rotation * engine::Vector3{0.0f, 0.0f, scale.z};
        Matrix4 r;
        r.m = {x.x, x.y, x.z, 0, y.x,        y.y,        y.z,        0,
               z.x, z.y, z.z, 0, position.x, position.y, position.z, 1};
        return r;
    }

    // World to eye space of a camera at `position` turned by `rotation`. The world is
    // left-handed (+Z forward); eye space is GL's (looking down -Z), so Z is mirrored.
    static Matrix4 View(const engine::Vector3& position, const engine::Quaternion& rotation) {
        const engine::Quaternion inverse = engine::Quaternion::Inverse(rotation);
        const engine::Vector3 x = inverse * engine::Vector3::right();
        const engine::Vector3 y = inverse * engine::Vector3::up();
        const engine::Vector3 z = inverse * engine::Vector3::forward();
        const engine::Vector3 t = inverse * engine::Vector3{-position.x, -position.y, -position.z};
        Matrix4 r;
        r.m = {x.x, x.y, -x.z, 0, y.x, y.y, -y.z, 0, z.x, z.y, -z.z, 0, t.x, t.y, -t.z, 1};
        return r;
    }

    // GL perspective projection; `verticalFieldOfView` in degrees.
    static Matrix4 Perspective(float verticalFieldOfView, float aspect, float nearPlane,
                               float farPlane) {
        const float f = 1.0f / std::tan(verticalFieldOfView * 0.5f * 3.14159265f / 180.0f);
        Matrix4 r;
        r.m.fill(0.0f);
        r.m[0] = f / aspect;
        r.m[5] = f;
        r.m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
        r.m[11] = -1.0f;
        r.m[14] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
        return r;
    }

    // GL orthographic projection of the eye-space box [left, right] x [bottom, top] x
    // [-nearPlane, -farPlane].
    static Matrix4 Orthographic(float left, float right, float bottom, float top, float nearPlane,
                                float farPlane) {
        Matrix4 r;
        r.m[0] = 2.0f / (right - left);
        r.m[5] = 2.0f / (top - bottom);
        r.m[10] = -2.0f / (farPlane - nearPlane);
        r.m[12] = -(right + left) / (right - left);
        r.m[13] = -(top + bottom) / (top - bottom);
        r.m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
        return r;
    }

    engine::Vector3 TransformPoint(const engine::Vector3& p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    // x, y, z and w of the product with (p, 1).
    std::array<float, 4> TransformHomogeneous(const engine::Vector3& p) const {
        std::array<float, 4> r{};
        for (int row = 0; row < 4; ++row) {
            r[static_cast<std::size_t>(row)] =
                at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
        }
        return r;
    }
};

}  // namespace platform::render::scene
