#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/render/TexturePages.h"
#include "platform/render/text/TextLayout.h"

namespace platform::render::text {
class GlyphAtlas;
class GlyphSource;
}  // namespace platform::render::text

namespace platform::render::gles {

// The Renderer on OpenGL ES 3.0: one shader (in variants by texture count), one dynamic vertex
// and index buffer, the frame's DrawList submitted at EndFrame with one draw call per command
// (up to eight textures each on a GPU, two on a software rasterizer), render targets as
// framebuffer objects, PNG bytes decoded with SDL2_image, texts laid out with `fonts` and drawn
// from a glyph atlas.
//
// Pictures that fit share large page textures (package atlases, loaded pictures, the glyph
// atlas alike), so a screen's quads mostly come from one texture and draw in a call or two
// even where a call samples one texture. Clips cut axis-aligned quads on the CPU; only a
// turned quad that crosses its clip needs a scissor rectangle and a call of its own.
//
// The GL context must be current on this thread for the renderer's whole life, from the
// constructor to the destructor. Without fonts texts draw nothing.
class GlesRenderer : public Renderer {
public:
    // RenderError when the context is not OpenGL ES 3 or refuses the shader.
    explicit GlesRenderer(text::GlyphSource* fonts);
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    TextureId CreateTexture(const PixelImage& image, std::string_view name) override;
    TextureId CreateTextureFromPng(std::span<const std::uint8_t> png,
                                   std::string_view name) override;
    void UpdateTexture(TextureId texture, int x, int y, const PixelImage& pixels) override;
    void DestroyTexture(TextureId texture) override;
    TextureSize GetTextureSize(TextureId texture) const override;
    bool IsOpaque(TextureId texture, const Rect& uv) const override;

    RenderTargetId CreateRenderTarget(int width, int height) override;
    TextureId TargetTexture(RenderTargetId target) const override;
    void DestroyRenderTarget(RenderTargetId target) override;

    void BeginFrame(int width, int height, const engine::Color& clear) override;
    void SetRenderTarget(RenderTargetId target, std::optional<engine::Color> clear) override;
    void EndFrame() override;
    const FrameStats& lastFrameStats() const override { return stats_; }

    void SetView(const Transform2D& view) override { view_ = view; }
    const Transform2D& view() const override { return view_; }
    void SetClip(std::optional<Rect> clip) override;
    void DrawQuad(const Quad& quad) override;
    void DrawText(const TextRun& run) override;
    TextExtent MeasureText(const TextRun& run) override;

    // Whether the context is one of Mesa's software rasterizers (draw calls then sample two
    // textures at most).
    bool softwareRasterizer() const { return softwareRasterizer_; }
    // Page textures of shared pictures made so far.
    int pageCount() const { return static_cast<int>(pageTextures_.size()); }

    // Pixels of the frame's framebuffer after EndFrame (before the window swaps), rows top
    // to bottom.
    PixelImage ReadFramePixels(int x, int y, int width, int height) const;

private:
    struct Texture {
        std::uint32_t name = 0;  // GL texture name; 0 for a picture on a page
        int width = 0;
        int height = 0;
        std::optional<TexturePages::Place> place;
        // Per pixel, fully opaque; empty when not known (a texture that was updated).
        std::vector<bool> opaque;
    };
    struct Target {
        std::uint32_t framebuffer = 0;
        TextureId texture;
        int width = 0;
        int height = 0;
    };

    void Submit();
    // The page texture and part of it a quad of `texture` samples.
    void ToPage(TextureId& texture, Rect& uv) const;
    TextureId OwnTexture(const PixelImage& image, std::string_view name);
    // `pixels` at (x, y) of the picture at `place`.
    void UploadToPage(const TexturePages::Place& place, int x, int y, const PixelImage& pixels);

    text::GlyphSource* fonts_;
    std::unique_ptr<text::TextLayout> layout_;
    std::unique_ptr<text::GlyphAtlas> atlas_;
    std::vector<text::PlacedGlyph> glyphs_;
    DrawList list_;
    FrameStats stats_;
    int frameGlyphs_ = 0;
    bool softwareRasterizer_ = false;
    Transform2D view_;
    std::optional<Rect> clip_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    // Shader variants sampling up to 1, 2, 4 and 8 textures.
    struct Program {
        std::uint32_t name = 0;
        int scale = -1;
        int offset = -1;
        int slots = 0;
    };
    std::array<Program, 4> programs_{};
    std::uint32_t vertexArray_ = 0;
    std::uint32_t vertexBuffer_ = 0;
    std::uint32_t indexBuffer_ = 0;
    std::size_t vertexCapacity_ = 0;
    std::size_t indexCapacity_ = 0;
    std::uint32_t nextId_ = 1;
    std::unordered_map<std::uint32_t, Texture> textures_;
    std::unordered_map<std::uint32_t, Target> targets_;
    TexturePages pages_{1};
    std::vector<TextureId> pageTextures_;
    std::vector<std::uint8_t> gutterScratch_;
};

}  // namespace platform::render::gles
