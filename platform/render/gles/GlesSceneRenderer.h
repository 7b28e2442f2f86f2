#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/scene/SceneRenderer.h"

namespace platform::render::gles {

// The SceneRenderer on OpenGL ES 3.0, in the context the UI renderer uses. Each mesh has its own
// vertex array; a scene is drawn depth-tested into an off-screen colour and depth buffer the
// size of the frame, lit per pixel (one directional light whose shadows come from a depth map
// drawn from the light first, ambient, linear fog), then composed
// under the frame the UI renderer left: where the UI covered a pixel (its alpha) the UI stays.
//
// The frame must therefore have an alpha channel (SDL_GL_ALPHA_SIZE 8) and the UI frame be
// cleared transparent. The context must be current from the constructor to the destructor.
class GlesSceneRenderer : public scene::SceneRenderer {
public:
    // RenderError when the context is not OpenGL ES 3, the frame has no alpha channel or the
    // driver refuses a shader (with its log).
    GlesSceneRenderer();
    ~GlesSceneRenderer() override;
    GlesSceneRenderer(const GlesSceneRenderer&) = delete;
    GlesSceneRenderer& operator=(const GlesSceneRenderer&) = delete;

    TextureId CreateTexture(const PixelImage& image, std::string_view name) override;
    TextureId CreateTextureFromPng(std::span<const std::uint8_t> png,
                                   std::string_view name) override;

    // The scene's own pixels per frame pixel on each side, in [0.25, 1]: fewer pixels to shade,
    // filtered up as they are composed. 1 on a GPU; 0.5 on a software rasterizer.
    void SetResolutionScale(float scale);
    float resolutionScale() const { return resolutionScale_; }

    // Texels on a side of the directional light's shadow map.
    static constexpr int kShadowMapSize = 512;

protected:
    void UploadMesh(scene::MeshId id, const scene::MeshData& mesh, std::string_view name) override;
    void ReleaseMesh(scene::MeshId id) override;
    int Render(int width, int height, const scene::SceneView& view,
               std::span<const scene::SceneDraw> draws) override;

private:
    struct Mesh {
        std::uint32_t vertexArray = 0;
        std::uint32_t vertexBuffer = 0;
        std::uint32_t indexBuffer = 0;
        int indexCount = 0;
    };
    void EnsureTarget(int width, int height);
    void ReleaseTarget();
    void Compose(int width, int height);
    void EnsureShadowTarget();
    // Draws of one mesh, texture and shadow casting, whose instances lie together.
    struct Batch {
        std::uint32_t vertexArray = 0;
        int indexCount = 0;
        std::uint32_t texture = 0;
        bool castsShadow = true;
        int first = 0;
        int count = 0;
    };
    void BuildBatches(std::span<const scene::SceneDraw> draws);
    void AppendInstance(const scene::SceneDraw& draw);
    void DrawBatch(const Batch& batch);
    // The casters' depth as the light sees them; returns the draw calls made.
    int RenderShadows(const scene::Matrix4& lightViewProjection);

    // Floats per instance: model (16), normal matrix (9), tint (4), emissive (1).
    static constexpr int kInstanceFloats = 30;
    static constexpr unsigned kFirstInstanceAttribute = 4;
    static constexpr unsigned kLastInstanceAttribute = 12;

    std::uint32_t program_ = 0;
    std::uint32_t composeProgram_ = 0;
    struct Uniforms {
        int viewProjection = -1, eye = -1, lightDirection = -1, lightColor = -1, ambient = -1,
            fogColor = -1, fogRange = -1, texture = -1, lightViewProjection = -1, shadowMap = -1,
            shadows = -1;
    } uniforms_;
    std::uint32_t shadowProgram_ = 0;
    struct ShadowUniforms {
        int lightViewProjection = -1;
    } shadowUniforms_;
    std::uint32_t instanceBuffer_ = 0;
    // Reused each frame: a steady scene allocates nothing.
    std::vector<std::uint32_t> order_;
    std::vector<float> instances_;
    std::vector<Batch> batches_;
    std::uint32_t shadowFramebuffer_ = 0;
    std::uint32_t shadowTexture_ = 0;
    std::uint32_t emptyVertexArray_ = 0;
    std::uint32_t whiteTexture_ = 0;
    std::unordered_map<std::uint32_t, Mesh> meshes_;
    std::unordered_map<std::uint32_t, std::uint32_t> textures_;  // id -> GL name
    std::uint32_t nextTexture_ = 1;
    std::uint32_t framebuffer_ = 0;
    std::uint32_t colorTexture_ = 0;
    std::uint32_t depthBuffer_ = 0;
    float resolutionScale_ = 1.0f;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
};

}  // namespace platform::render::gles
