#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/render/text/TextLayout.h"

namespace platform::render {

// A renderer without GL, for tests and benchmarks: it builds the same DrawList the GLES
// renderer submits (so draw calls count the same) and keeps what each frame drew in a form a
// test can read: quads with their corners in target pixels and clip, texts with their glyphs.
// With a GlyphSource texts are laid out, each glyph records the face it came from and goes into
// the draw list as a quad of one glyph-atlas texture, as the GLES renderer's do; without one a
// text is only recorded.
class RecordingRenderer : public Renderer {
public:
    struct DrawnQuad {
        TextureId texture;
        // Corners in target pixels: top-left, top-right, bottom-right, bottom-left of `rect`.
        engine::Vector2 corners[4];
        Rect uv;
        engine::Color color;
        std::optional<Rect> clip;  // target pixels
        RenderTargetId target;
        // The axis-aligned box around the corners.
        Rect Bounds() const;
    };
    struct DrawnGlyph {
        char32_t codepoint = 0;
        int face = 0;
        std::string faceName;
        Rect box;  // target pixels (the text's transform is taken as axis-aligned)
    };
    struct DrawnText {
        std::string text;
        float fontSize = 0.0f;
        engine::Color color;
        Rect box;  // target pixels, the text box's bounds
        TextAlign align = TextAlign::Left;
        std::optional<Rect> clip;
        std::vector<DrawnGlyph> glyphs;
    };
    struct TextureInfo {
        std::string name;
        int width = 0;
        int height = 0;
        int updates = 0;
    };

    explicit RecordingRenderer(text::GlyphSource* fonts = nullptr);
    ~RecordingRenderer() override;

    TextureId CreateTexture(const PixelImage& image, std::string_view name) override;
    // Reads the size from the PNG header (no pixels): RenderError when the signature or the
    // header is missing or the size out of range.
    TextureId CreateTextureFromPng(std::span<const std::uint8_t> png,
                                   std::string_view name) override;
    void UpdateTexture(TextureId texture, int x, int y, const PixelImage& pixels) override;
    void DestroyTexture(TextureId texture) override;
    TextureSize GetTextureSize(TextureId texture) const override;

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

    // Off by default (a benchmark wants the cost of the pass, not of the record).
    void SetRecording(bool on) { recording_ = on; }
    // What the current (or last) frame drew.
    const std::vector<DrawnQuad>& quads() const { return quads_; }
    const std::vector<DrawnText>& texts() const { return texts_; }
    const DrawList& drawList() const { return list_; }
    const TextureInfo* FindTexture(TextureId texture) const;
    int textureCount() const { return static_cast<int>(textures_.size()); }

private:
    TextureId NewTexture(std::string name, int width, int height);
    std::optional<Rect> PixelClip() const;

    text::GlyphSource* fonts_;
    std::unique_ptr<text::TextLayout> layout_;
    bool recording_ = true;
    DrawList list_;
    FrameStats stats_;
    Transform2D view_;
    std::optional<Rect> clip_;
    RenderTargetId target_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::uint32_t nextId_ = 1;
    std::map<std::uint32_t, TextureInfo> textures_;
    std::map<std::uint32_t, std::pair<TextureId, TextureSize>> targets_;
    std::vector<text::PlacedGlyph> glyphs_;
    TextureId glyphAtlas_;
    int frameGlyphs_ = 0;
    std::vector<DrawnQuad> quads_;
    std::vector<DrawnText> texts_;
};

}  // namespace platform::render
