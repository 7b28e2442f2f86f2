#pragma once

#include "platform/render/scene/Material.h"
#include "platform/render/scene/Matrix4.h"
#include "platform/render/scene/MeshId.h"

namespace platform::render::scene {

// One draw a scene keeps after culling: a mesh placed by its model matrix.
struct SceneDraw {
    MeshId mesh;
    Matrix4 model;
    Material material;
};

}  // namespace platform::render::scene
