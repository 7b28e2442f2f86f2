/*
 * Turns the renderer's calls into entries of a DrawList and, while recording is on, into readable
 * records of quads and texts. Textures and targets are only entries with a name and a size under
 * ids from one shared counter; no pixels are kept. BeginFrame empties the list and the records and
 * resets view, clip and target, the draw calls then append using that shared state, and EndFrame
 * copies the totals into the stats. The records stay readable until the next BeginFrame.
 */
#include "platform/render/RecordingRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/render/RenderError.h"
#include "platform/render/text/GlyphSource.h"

namespace platform::render {

namespace {

// Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would not
// fit a signed int. The bytes 00 00 01 00 give 256.
std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// Maps two opposite corners and sorts them, so a mirrored transform still gives a positive size: x
// 10, width 20 under an x scale of -1 maps to -10 and -30, which becomes x -30, width 20.
Rect MapRect(const Transform2D& t, const Rect& r) {
    const engine::Vector2 a = t.Apply({r.x, r.y});
    const engine::Vector2 b = t.Apply({r.right(), r.bottom()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace

Rect RecordingRenderer::DrawnQuad::Bounds() const {
    // Seeded from a real corner, not from zero, so a quad lying wholly at negative coordinates
    // gets a tight box.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const engine::Vector2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The font source is not owned and must outlive the renderer, since DrawText keeps asking it for
// face names. Without one layout_ stays null, which DrawText and MeasureText test for.
RecordingRenderer::RecordingRenderer(text::GlyphSource* fonts) : fonts_(fonts) {
    if (fonts_ != nullptr) {
        layout_ = std::make_unique<text::TextLayout>(*fonts_);
    }
}

RecordingRenderer::~RecordingRenderer() = default;

// [SECTION] Textures

TextureId RecordingRenderer::NewTexture(std::string name, int width, int height) {
    // Ids start at 1, as 0 means no texture, and none is handed out again after its texture is
    // destroyed.
    const TextureId id{nextId_++};
    textures_[id.value] = TextureInfo{std::move(name), width, height, 0};
    return id;
}

TextureId RecordingRenderer::CreateTexture(const PixelImage& image, std::string_view name) {
    if (!image.IsWellFormed()) {
        throw RenderError("texture '" + std::string(name) + "': " + std::to_string(image.width) +
                          " x " + std::to_string(image.height) + " pixels with " +
                          std::to_string(image.rgba.size()) + " bytes is not an RGBA image");
    }
    return NewTexture(std::string(name), image.width, image.height);
}

TextureId RecordingRenderer::CreateTextureFromPng(std::span<const std::uint8_t> png,
                                                  std::string_view name) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach exactly to the end of the height: signature 0 to 7, chunk length 8 to 11,
    // chunk type 12 to 15, width 16 to 19, height 20 to 23. The length test comes first so that no
    // later read runs past the data.
    if (png.size() < 24 || std::memcmp(png.data(), kSignature, 8) != 0 ||
        std::memcmp(png.data() + 12, "IHDR", 4) != 0) {
        throw RenderError("texture '" + std::string(name) + "': not a PNG image");
    }
    const std::uint32_t width = ReadBigEndian32(png.data() + 16);
    const std::uint32_t height = ReadBigEndian32(png.data() + 20);
    // Checked while still unsigned, so a huge value is refused before the casts to int below could
    // turn it negative.
    if (width == 0 || height == 0 || width > PixelImage::kMaxSide ||
        height > PixelImage::kMaxSide) {
        throw RenderError("texture '" + std::string(name) + "': PNG size " + std::to_string(width) +
                          " x " + std::to_string(height) + " is out of range");
    }
    return NewTexture(std::string(name), static_cast<int>(width), static_cast<int>(height));
}

void RecordingRenderer::UpdateTexture(TextureId texture, int x, int y, const PixelImage& pixels) {
    auto it = textures_.find(texture.value);
    // The lookup is tested first because the later terms read the entry. A part may touch the
    // edge: in a texture 64 wide, x 60 takes a width of 4 but not 5.
    if (it == textures_.end() || !pixels.IsWellFormed() || x < 0 || y < 0 ||
        x + pixels.width > it->second.width || y + pixels.height > it->second.height) {
        throw RenderError("texture update outside the texture");
    }
    ++it->second.updates;
}

void RecordingRenderer::DestroyTexture(TextureId texture) {
    textures_.erase(texture.value);
}

TextureSize RecordingRenderer::GetTextureSize(TextureId texture) const {
    auto it = textures_.find(texture.value);
    return it == textures_.end() ? TextureSize{} : TextureSize{it->second.width, it->second.height};
}

// The pointer goes into a map, so adding other textures leaves it valid; it ends with the
// texture's own entry.
const RecordingRenderer::TextureInfo* RecordingRenderer::FindTexture(TextureId texture) const {
    auto it = textures_.find(texture.value);
    return it == textures_.end() ? nullptr : &it->second;
}

// [SECTION] Render targets

RenderTargetId RecordingRenderer::CreateRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > PixelImage::kMaxSide ||
        height > PixelImage::kMaxSide) {
        throw RenderError("render target size " + std::to_string(width) + " x " +
                          std::to_string(height) + " is out of range");
    }
    // A target takes two ids, its texture's first: on a new renderer the texture is 1 and the
    // target 2.
    const TextureId texture = NewTexture("render target", width, height);
    const RenderTargetId id{nextId_++};
    targets_[id.value] = {texture, TextureSize{width, height}};
    return id;
}

TextureId RecordingRenderer::TargetTexture(RenderTargetId target) const {
    auto it = targets_.find(target.value);
    return it == targets_.end() ? TextureId{} : it->second.first;
}

void RecordingRenderer::DestroyRenderTarget(RenderTargetId target) {
    auto it = targets_.find(target.value);
    if (it != targets_.end()) {
        // The texture belongs to the target and goes with it. Its id is read from the target's
        // entry, so this comes before that entry is erased.
        textures_.erase(it->second.first.value);
        targets_.erase(it);
    }
}

// [SECTION] Frame

void RecordingRenderer::BeginFrame(int width, int height, const engine::Color& clear) {
    // A negative size counts as zero. stats_ is left alone here, so the last finished frame's
    // numbers stay readable while this one is built.
    frameWidth_ = std::max(width, 0);
    frameHeight_ = std::max(height, 0);
    list_.Clear();
    frameGlyphs_ = 0;
    quads_.clear();
    texts_.clear();
    view_ = {};
    clip_.reset();
    target_ = {};
    list_.BeginTarget({}, frameWidth_, frameHeight_, true, clear);
}

void RecordingRenderer::SetRenderTarget(RenderTargetId target, std::optional<engine::Color> clear) {
    int width = frameWidth_;
    int height = frameHeight_;
    // An invalid id goes back to the frame at its own size. An unknown one throws before any state
    // changes, so drawing can go on into the current target.
    if (target.valid()) {
        auto it = targets_.find(target.value);
        if (it == targets_.end()) {
            throw RenderError("unknown render target");
        }
        width = it->second.second.width;
        height = it->second.second.height;
    }
    target_ = target;
    view_ = {};
    clip_.reset();
    list_.BeginTarget(target, width, height, clear.has_value(),
                      clear.value_or(engine::Color::clear()));
}

void RecordingRenderer::EndFrame() {
    stats_.drawCalls = list_.DrawCallCount();
    stats_.quads = list_.quadCount();
    stats_.targets = list_.TargetCount();
    stats_.glyphs = frameGlyphs_;
}

// [SECTION] 2D drawing

std::optional<Rect> RecordingRenderer::PixelClip() const {
    if (!clip_) {
        return std::nullopt;
    }
    return MapRect(view_, *clip_);
}

void RecordingRenderer::SetClip(std::optional<Rect> clip) {
    clip_ = clip;
    const std::optional<Rect> pixels = PixelClip();
    // The list gets the clip in target pixels, already mapped by the view in force at this call,
    // so set the view first.
    list_.SetClip(pixels.has_value(), pixels.value_or(Rect{}));
}

void RecordingRenderer::DrawQuad(const Quad& quad) {
    const Transform2D t = view_ * quad.transform;
    // The list gets the quad whether or not recording is on, so the draw call counts do not depend
    // on it.
    list_.AddQuad(quad, t);
    if (!recording_) {
        return;
    }
    DrawnQuad& q = quads_.emplace_back();
    q.texture = quad.texture;
    const Rect& r = quad.rect;
    q.corners[0] = t.Apply({r.x, r.y});
    q.corners[1] = t.Apply({r.right(), r.y});
    q.corners[2] = t.Apply({r.right(), r.bottom()});
    q.corners[3] = t.Apply({r.x, r.bottom()});
    q.uv = quad.uv;
    q.color = quad.color;
    q.clip = PixelClip();
    q.target = target_;
}

void RecordingRenderer::DrawText(const TextRun& run) {
    const Transform2D t = view_ * run.transform;
    DrawnText* drawn = nullptr;
    if (recording_) {
        // The pointer stays good for the whole call because nothing else is added to texts_ before
        // the glyphs are stored through it. The text is copied, since the run only views it.
        drawn = &texts_.emplace_back();
        drawn->text = std::string(run.text);
        drawn->fontSize = run.fontSize;
        drawn->color = run.color;
        drawn->box = MapRect(t, {0.0f, 0.0f, run.width, run.height});
        drawn->align = run.align;
        drawn->clip = PixelClip();
    }
    if (!layout_) {
        return;
    }
    // Made with the first text laid out, so textureCount() grows by one then; later texts share
    // it.
    if (!glyphAtlas_.valid()) {
        glyphAtlas_ = NewTexture("glyph atlas", 1024, 1024);
    }
    // The root of the determinant is the mean scale of both axes, and rotation does not change it:
    // scales 2 and 8 give 4.
    const float scale = std::sqrt(std::abs(t.a * t.d - t.b * t.c));
    layout_->Layout(run, scale, glyphs_);
    Quad quad;
    quad.texture = glyphAtlas_;
    quad.color = run.color;
    quad.transform = run.transform;
    for (const text::PlacedGlyph& g : glyphs_) {
        quad.rect = {g.x, g.y, g.width, g.height};
        // The glyph boxes are in the run's units; t already holds view and run transform together.
        list_.AddQuad(quad, t);
        if (drawn != nullptr) {
            drawn->glyphs.push_back({g.codepoint, g.face, std::string(fonts_->FaceName(g.face)),
                                     MapRect(t, quad.rect)});
        }
    }
    frameGlyphs_ += static_cast<int>(glyphs_.size());
}

TextExtent RecordingRenderer::MeasureText(const TextRun& run) {
    if (!layout_) {
        return {};
    }
    // Measured at scale 1, apart from the view. It uses the same glyph buffer as DrawText, so
    // neither may rely on its contents from an earlier call.
    return layout_->Layout(run, 1.0f, glyphs_);
}

}  // namespace platform::render
