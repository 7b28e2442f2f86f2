#pragma once

#include <array>

#include "platform/engine/Vector3.h"
#include "platform/render/scene/Matrix4.h"

namespace platform::render::scene {

// The six planes of a view-projection matrix; boxes wholly outside one plane are not seen.
class Frustum {
public:
    explicit Frustum(const Matrix4& viewProjection);

    // Whether any part of the world-aligned box may be seen (conservative near the corners).
    bool MayContain(const engine::Vector3& boxMin, const engine::Vector3& boxMax) const;

private:
    std::array<std::array<float, 4>, 6> planes_{};
};

}  // namespace platform::render::scene
