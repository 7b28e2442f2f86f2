#pragma once

// The 3D drawing interface: meshes with normals, texture coordinates and vertex colours, drawn
// depth-tested and lit by one directional light and ambient light, with linear fog, from a
// camera. Draws outside the camera's view are culled here, the same for every implementation.
//
// A host draws a frame as
//     renderer.BeginFrame(w, h, Color::clear());   // the UI frame is cleared transparent
//     uiPass.Draw(...);  renderer.EndFrame();
//     scene.BeginScene(w, h, view);  ...DrawMesh...;  scene.EndScene();
// and the scene is composed *under* what the UI drew: the UI stays on top where it covers the
// frame, the scene shows where the frame is still transparent. (The UI renderer clears the
// frame when it submits, so the scene cannot go in first.)

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/PixelImage.h"
#include "platform/render/TextureId.h"
#include "platform/render/scene/Frustum.h"
#include "platform/render/scene/Material.h"
#include "platform/render/scene/MeshData.h"
#include "platform/render/scene/MeshId.h"
#include "platform/render/scene/SceneDraw.h"
#include "platform/render/scene/SceneStats.h"
#include "platform/render/scene/SceneView.h"

namespace platform::render::scene {

class SceneRenderer {
public:
    virtual ~SceneRenderer() = default;

    // RenderError naming `name` for indices outside the vertices, a count that is not whole
    // triangles or an empty mesh; the renderer's own reasons (out of video memory) too.
    MeshId CreateMesh(const MeshData& mesh, std::string_view name);
    // Unknown ids are ignored.
    void DestroyMesh(MeshId mesh);
    // A texture that materials of this renderer sample, repeating. RenderError for an image
    // that is not well formed.
    virtual TextureId CreateTexture(const PixelImage& image, std::string_view name) = 0;
    // The same from PNG bytes; RenderError naming `name` for bytes that are not a readable PNG.
    virtual TextureId CreateTextureFromPng(std::span<const std::uint8_t> png,
                                           std::string_view name) = 0;

    // Starts a scene of `width` x `height` pixels seen through `view`.
    void BeginScene(int width, int height, const SceneView& view);
    // Places `mesh`; false (nothing drawn) when it is unknown or wholly outside the view.
    bool DrawMesh(MeshId mesh, const Matrix4& model, const Material& material);
    // Draws the scene's draws.
    void EndScene();
    const SceneStats& lastSceneStats() const { return stats_; }

protected:
    virtual void UploadMesh(MeshId id, const MeshData& mesh, std::string_view name) = 0;
    virtual void ReleaseMesh(MeshId id) = 0;
    // The draws that survived culling, in the order given; returns the draw calls made.
    virtual int Render(int width, int height, const SceneView& view,
                       std::span<const SceneDraw> draws) = 0;

private:
    struct MeshInfo {
        engine::Vector3 boundsMin;
        engine::Vector3 boundsMax;
        int triangles = 0;
    };
    std::unordered_map<std::uint32_t, MeshInfo> meshes_;
    std::uint32_t nextMesh_ = 1;
    std::vector<SceneDraw> draws_;
    Frustum frustum_{Matrix4{}};
    SceneView view_;
    int width_ = 0;
    int height_ = 0;
    int triangles_ = 0;
    SceneStats building_;
    SceneStats stats_;
};

}  // namespace platform::render::scene
