/*
 * Stands in for a drawing backend by storing what it is given in maps and lists that can be read
 * back. Textures are checked and remembered by name alone, while meshes and the last scene's view
 * and draws are copied whole. Mesh ids come from the base class; texture ids are counted here from
 * 1.
 */
#include "platform/render/scene/RecordingSceneRenderer.h"

#include <cstring>

#include "platform/render/RenderError.h"

namespace platform::render::scene {

namespace {

// Widening before the shift keeps a high first byte out of the sign bit of int. The bytes 0, 0, 1,
// 0 give 256.
std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

}  // namespace

TextureId RecordingSceneRenderer::CreateTexture(const PixelImage& image, std::string_view name) {
    if (!image.IsWellFormed()) {
        throw RenderError("scene texture \"" + std::string(name) + "\" is not an RGBA image");
    }
    const TextureId id{nextTexture_++};
    textures_.emplace(id.value, std::string(name));
    return id;
}

TextureId RecordingSceneRenderer::CreateTextureFromPng(std::span<const std::uint8_t> png,
                                                       std::string_view name) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length test must come first, as it keeps the later reads in range: 8 bytes of signature,
    // 4 of chunk length, 4 of chunk type, then width at 16 and height at 20 end at byte 24.
    if (png.size() < 24 || std::memcmp(png.data(), kSignature, 8) != 0 ||
        std::memcmp(png.data() + 12, "IHDR", 4) != 0) {
        throw RenderError("scene texture \"" + std::string(name) + "\" is not a PNG image");
    }
    const std::uint32_t width = ReadBigEndian32(png.data() + 16);
    const std::uint32_t height = ReadBigEndian32(png.data() + 20);
    if (width == 0 || height == 0 || width > PixelImage::kMaxSide ||
        height > PixelImage::kMaxSide) {
        throw RenderError("scene texture \"" + std::string(name) + "\": PNG size " +
                          std::to_string(width) + " x " + std::to_string(height) +
                          " is out of range");
    }
    // The id is taken only after the checks, so a rejected image uses up no number.
    const TextureId id{nextTexture_++};
    textures_.emplace(id.value, std::string(name));
    return id;
}

std::string RecordingSceneRenderer::TextureName(TextureId texture) const {
    auto it = textures_.find(texture.value);
    return it == textures_.end() ? std::string() : it->second;
}

// The pointer stays good while other meshes are added, but not once this mesh is released.
const RecordingSceneRenderer::RecordedMesh* RecordingSceneRenderer::FindMesh(MeshId id) const {
    auto it = meshes_.find(id.value);
    return it == meshes_.end() ? nullptr : &it->second;
}

void RecordingSceneRenderer::UploadMesh(MeshId id, const MeshData& mesh, std::string_view name) {
    meshes_[id.value] = RecordedMesh{std::string(name), mesh};
}

int RecordingSceneRenderer::Render(int, int, const SceneView& view,
                                   std::span<const SceneDraw> draws) {
    // Copied because the span views the base class's own list, which the next BeginScene clears.
    lastDraws_.assign(draws.begin(), draws.end());
    lastView_ = view;
    return static_cast<int>(draws.size());
}

}  // namespace platform::render::scene
