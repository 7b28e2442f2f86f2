/*
 * Keeps the part of scene drawing that does not depend on a backend: checking meshes, giving out
 * ids, culling and counting. A scene runs from BeginScene through DrawMesh calls to EndScene,
 * which passes the surviving draws to the subclass's Render in one go. Only bounds and triangle
 * counts are kept here; the geometry itself goes to UploadMesh.
 */
#include "platform/render/scene/SceneRenderer.h"

#include <algorithm>
#include <string>

#include "platform/render/RenderError.h"

namespace platform::render::scene {

MeshId SceneRenderer::CreateMesh(const MeshData& mesh, std::string_view name) {
    const std::string label = "mesh \"" + std::string(name) + "\"";
    if (mesh.vertices.empty() || mesh.indices.empty()) {
        throw RenderError(label + " has no triangles");
    }
    if (mesh.indices.size() % 3 != 0) {
        throw RenderError(label + ": " + std::to_string(mesh.indices.size()) +
                          " indices are not whole triangles");
    }
    for (std::uint32_t index : mesh.indices) {
        if (index >= mesh.vertices.size()) {
            throw RenderError(label + ": index " + std::to_string(index) + " is outside its " +
                              std::to_string(mesh.vertices.size()) + " vertices");
        }
    }
    // The mesh is registered only after the upload, so if UploadMesh throws, the id stays unknown
    // to DrawMesh and DestroyMesh.
    const MeshId id{nextMesh_++};
    UploadMesh(id, mesh, name);
    meshes_.emplace(id.value, MeshInfo{mesh.boundsMin, mesh.boundsMax,
                                       static_cast<int>(mesh.indices.size() / 3)});
    return id;
}

void SceneRenderer::DestroyMesh(MeshId mesh) {
    if (meshes_.erase(mesh.value) > 0) {
        ReleaseMesh(mesh);
    }
}

void SceneRenderer::BeginScene(int width, int height, const SceneView& view) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    view_ = view;
    // Projection stands on the left because points are column vectors: the view is applied first.
    // The planes are therefore in world space, which is why DrawMesh tests world boxes.
    frustum_ = Frustum(view.projection * view.view);
    draws_.clear();
    building_ = {};
    triangles_ = 0;
}

bool SceneRenderer::DrawMesh(MeshId mesh, const Matrix4& model, const Material& material) {
    // Unknown meshes count as submitted but not as culled, so the two counters need not add up
    // with the draws kept.
    ++building_.submitted;
    auto it = meshes_.find(mesh.value);
    if (it == meshes_.end()) {
        return false;
    }
    // The mesh's box carried into the world, as the box around its eight moved corners.
    const engine::Vector3& lo = it->second.boundsMin;
    const engine::Vector3& hi = it->second.boundsMax;
    engine::Vector3 worldMin{1e30f, 1e30f, 1e30f};
    engine::Vector3 worldMax{-1e30f, -1e30f, -1e30f};
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of the corner number picks one axis: 5 is binary 101, giving hi.x, lo.y, hi.z.
        // All eight are needed, since under rotation any corner may become the extreme one.
        const engine::Vector3 p = model.TransformPoint(
            {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z});
        worldMin = {std::min(worldMin.x, p.x), std::min(worldMin.y, p.y),
                    std::min(worldMin.z, p.z)};
        worldMax = {std::max(worldMax.x, p.x), std::max(worldMax.y, p.y),
                    std::max(worldMax.z, p.z)};
    }
    if (!frustum_.MayContain(worldMin, worldMax)) {
        ++building_.culled;
        return false;
    }
    // Only the id is stored, so the mesh should not be destroyed before EndScene has rendered it.
    draws_.push_back(SceneDraw{mesh, model, material});
    triangles_ += it->second.triangles;
    return true;
}

void SceneRenderer::EndScene() {
    building_.triangles = triangles_;
    building_.drawCalls = Render(width_, height_, view_, draws_);
    // Published last, so lastSceneStats keeps reporting the previous scene while this one is
    // built, or if Render throws.
    stats_ = building_;
}

}  // namespace platform::render::scene
