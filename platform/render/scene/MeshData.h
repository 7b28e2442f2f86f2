#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Vector3.h"
#include "platform/render/scene/SceneVertex.h"

namespace platform::render::scene {

// Triangles of a mesh and the box around its vertices in its own space (culling uses it).
struct MeshData {
    std::vector<SceneVertex> vertices;
    std::vector<std::uint32_t> indices;
    engine::Vector3 boundsMin;
    engine::Vector3 boundsMax;
};

}  // namespace platform::render::scene
