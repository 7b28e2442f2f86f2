#include "platform/render/scene/Frustum.h"

#include <cmath>

namespace platform::render::scene {

Frustum::Frustum(const Matrix4& vp) {
    // Each plane is the last row plus or minus one of the others (clip space -w..w).
    for (int i = 0; i < 3; ++i) {
        for (int sign = 0; sign < 2; ++sign) {
            std::array<float, 4>& plane = planes_[static_cast<std::size_t>(i * 2 + sign)];
            const float s = sign == 0 ? 1.0f : -1.0f;
            for (int c = 0; c < 4; ++c) {
                plane[static_cast<std::size_t>(c)] = vp.at(3, c) + s * vp.at(i, c);
            }
            const float length =
                std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
            if (length > 0.0f) {
                for (float& v : plane) {
                    v /= length;
                }
            }
        }
    }
}

bool Frustum::MayContain(const engine::Vector3& lo, const engine::Vector3& hi) const {
    for (const std::array<float, 4>& p : planes_) {
        // The corner furthest along the plane's normal.
        const float x = p[0] >= 0.0f ? hi.x : lo.x;
        const float y = p[1] >= 0.0f ? hi.y : lo.y;
        const float z = p[2] >= 0.0f ? hi.z : lo.z;
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace platform::render::scene
