#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/scene/SceneRenderer.h"

namespace platform::render::scene {

// The scene renderer without GL, for tests: keeps the meshes it was given and what the last
// scene drew (after culling).
class RecordingSceneRenderer : public SceneRenderer {
public:
    struct RecordedMesh {
        std::string name;
        MeshData data;
    };

    TextureId CreateTexture(const PixelImage& image, std::string_view name) override;
    // Reads only the PNG's header (its signature and size).
    TextureId CreateTextureFromPng(std::span<const std::uint8_t> png,
                                   std::string_view name) override;
    // The name a texture was made with; empty for an unknown one.
    std::string TextureName(TextureId texture) const;

    const std::vector<SceneDraw>& lastDraws() const { return lastDraws_; }
    const SceneView& lastView() const { return lastView_; }
    // Null for an unknown or destroyed mesh.
    const RecordedMesh* FindMesh(MeshId id) const;
    int meshCount() const { return static_cast<int>(meshes_.size()); }

protected:
    void UploadMesh(MeshId id, const MeshData& mesh, std::string_view name) override;
    void ReleaseMesh(MeshId id) override { meshes_.erase(id.value); }
    int Render(int width, int height, const SceneView& view,
               std::span<const SceneDraw> draws) override;

private:
    std::unordered_map<std::uint32_t, RecordedMesh> meshes_;
    std::vector<SceneDraw> lastDraws_;
    SceneView lastView_;
    std::unordered_map<std::uint32_t, std::string> textures_;
    std::uint32_t nextTexture_ = 1;
};

}  // namespace platform::render::scene
