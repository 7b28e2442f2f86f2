#include "platform/render/scene/ShadowProjection.h"

#include <cmath>

namespace platform::render::scene {

Matrix4 ShadowViewProjection(const SceneView& view, int mapSize) {
    const float reach = view.shadowReach > 0.0f ? view.shadowReach : 1.0f;
    engine::Vector3 direction = view.lightDirection.normalized();
    if (direction.sqrMagnitude() < 1e-6f) {
        direction = {0.0f, -1.0f, 0.0f};
    }
    // A light straight down has no "up" to look along; any turn about it will do.
    const engine::Vector3 up =
        std::abs(direction.y) > 0.99f ? engine::Vector3::forward() : engine::Vector3::up();
    const engine::Quaternion rotation = engine::Quaternion::LookRotation(direction, up);
    // The light's eye space at the world origin; the eye's place in it is snapped to texels.
    const Matrix4 light = Matrix4::View({0.0f, 0.0f, 0.0f}, rotation);
    const engine::Vector3 eye = light.TransformPoint(view.eyePosition);
    const float texel = 2.0f * reach / static_cast<float>(mapSize > 0 ? mapSize : 1);
    const float cx = std::floor(eye.x / texel) * texel;
    const float cy = std::floor(eye.y / texel) * texel;
    // Depth covers casters well above and behind the eye along the light.
    const float depth = 4.0f * reach;
    const Matrix4 projection = Matrix4::Orthographic(cx - reach, cx + reach, cy - reach, cy + reach,
                                                     -eye.z - depth, -eye.z + depth);
    return projection * light;
}

}  // namespace platform::render::scene
