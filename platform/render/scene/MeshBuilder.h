#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Vector3.h"
#include "platform/render/scene/Matrix4.h"
#include "platform/render/scene/MeshData.h"

namespace platform::render::scene {

// Builds meshes from boxes and low-poly solids, keeping the bounds up to date. Static level
// geometry becomes one mesh this way (one draw call for the whole level).
class MeshBuilder {
public:
    // A box placed by `transform` (a unit box from -0.5 to 0.5 scaled, turned and moved);
    // texture coordinates run one unit per `uvScale` metres of the placed box, so a textured
    // wall repeats its texture instead of stretching it.
    void AddBox(const Matrix4& transform, const engine::Color& color, float uvScale = 0.0f);
    // An eight-faced diamond of `radius` around `center` (markers, pickups).
    void AddDiamond(const engine::Vector3& center, float radius, const engine::Color& color);

    bool empty() const { return data_.indices.empty(); }
    const MeshData& data() const { return data_; }
    // The mesh built so far; the builder starts over.
    MeshData Take();

private:
    void AddVertex(const engine::Vector3& p, const engine::Vector3& n, float u, float v,
                   const engine::Color& color);
    MeshData data_;
};

}  // namespace platform::render::scene
