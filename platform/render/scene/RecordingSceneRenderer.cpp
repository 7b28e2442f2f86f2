#include "platform/render/scene/RecordingSceneRenderer.h"

#include "platform/render/RenderError.h"

namespace platform::render::scene {

TextureId RecordingSceneRenderer::CreateTexture(const PixelImage& image, std::string_view name) {
    if (!image.IsWellFormed()) {
        throw RenderError("scene texture \"" + std::string(name) + "\" is not an RGBA image");
    }
    return TextureId{nextTexture_++};
}

const RecordingSceneRenderer::RecordedMesh* RecordingSceneRenderer::FindMesh(MeshId id) const {
    auto it = meshes_.find(id.value);
    return it == meshes_.end() ? nullptr : &it->second;
}

void RecordingSceneRenderer::UploadMesh(MeshId id, const MeshData& mesh, std::string_view name) {
    meshes_[id.value] = RecordedMesh{std::string(name), mesh};
}

int RecordingSceneRenderer::Render(int, int, const SceneView& view,
                                   std::span<const SceneDraw> draws) {
    lastDraws_.assign(draws.begin(), draws.end());
    lastView_ = view;
    return static_cast<int>(draws.size());
}

}  // namespace platform::render::scene
