#pragma once

// The one drawing interface. Nothing above platform/render calls GL; the UI toolkit's draw pass
// and (later) the battle's scene pass draw through this.
//
// How a host uses it:
//   - Create the OpenGL ES 3 context first (SDL_GL_CreateContext, made current), then
//         auto fonts = ttf::FontSet::FromSystem();        // RenderError names a missing font
//         gles::GlesRenderer renderer(fonts.get());
//     Both must go while the context still exists (renderer first).
//   - Make a `ui::UIDrawPass pass(renderer)` once (it keeps the package atlases it uploads).
//   - Each frame:
//         renderer.BeginFrame(drawableWidth, drawableHeight, clearColor);
//         pass.Draw(uikit::Root::inst(), stageViewport);  // drawable pixels the stage fills
//         renderer.EndFrame();                             // submits; then swap the window
//   - Touches: ui::UIDrawPass::PixelToStage (drawable pixel -> stage point) is the inverse of
//     the fit the pass draws with; the point goes to Root::HitTest, the same hit testing the
//     headless host uses. The pass draws what HitTest sees (position and scale of every
//     ancestor from its top-left corner, lists moved by their scroll and cut at their frame),
//     plus rotation, which hit testing ignores.
// The recording renderer (RecordingRenderer) implements the same interface without GL for tests.
//
// Coordinates: quads, texts and clips are given in view units (the UI's design units), mapped to
// target pixels by SetView. A frame is built as plain data (a DrawList of vertices and commands)
// and submitted at EndFrame, so a frame never reaches the GPU half-built.
//
// Still to come with the scene pass: meshes (vertex and index buffers with normals and texture
// coordinates), cameras and depth. They will be added beside the 2D calls, drawn before them
// within a target; the 2D part below stays as it is.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/render/FrameStats.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Quad.h"
#include "platform/render/Rect.h"
#include "platform/render/TextRun.h"
#include "platform/render/TextureId.h"
#include "platform/render/Transform2D.h"

namespace platform::render {

struct TextureSize {
    int width = 0;
    int height = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // [SECTION] Textures
    // `name` only appears in errors. RenderError for an image that is not well formed.
    virtual TextureId CreateTexture(const PixelImage& image, std::string_view name) = 0;
    // Decodes PNG bytes; RenderError naming `name` for bytes that are not a readable PNG.
    virtual TextureId CreateTextureFromPng(std::span<const std::uint8_t> png,
                                           std::string_view name) = 0;
    // Replaces the pixels of a part of a texture (the glyph atlas grows this way). RenderError
    // when the part does not lie inside the texture.
    virtual void UpdateTexture(TextureId texture, int x, int y, const PixelImage& pixels) = 0;
    // Unknown ids are ignored.
    virtual void DestroyTexture(TextureId texture) = 0;
    // {0, 0} for an unknown id.
    virtual TextureSize GetTextureSize(TextureId texture) const = 0;
    // Whether every pixel of the part `uv` (0..1) of the texture is fully opaque; false when
    // the renderer does not know.
    virtual bool IsOpaque(TextureId texture, const Rect& uv) const {
        (void)texture;
        (void)uv;
        return false;
    }

    // [SECTION] Render targets
    // An off-screen picture to draw into and then use as a texture. RenderError for a size out
    // of range or a target the driver cannot complete.
    virtual RenderTargetId CreateRenderTarget(int width, int height) = 0;
    virtual TextureId TargetTexture(RenderTargetId target) const = 0;
    virtual void DestroyRenderTarget(RenderTargetId target) = 0;

    // [SECTION] Frame
    // Starts a frame of `width` x `height` target pixels (the drawable), cleared to `clear`.
    // The view is reset to the identity, the clip to none, the target to the frame.
    virtual void BeginFrame(int width, int height, const engine::Color& clear) = 0;
    // Draws into `target` (the frame itself when invalid) from here on, cleared first when
    // `clear` is given. The view and clip are reset.
    virtual void SetRenderTarget(RenderTargetId target, std::optional<engine::Color> clear) = 0;
    // Submits the frame.
    virtual void EndFrame() = 0;
    // What the last finished frame submitted.
    virtual const FrameStats& lastFrameStats() const = 0;

    // [SECTION] 2D drawing
    // View units to target pixels (scale and offset of the stage's fit); applies to what
    // follows.
    virtual void SetView(const Transform2D& view) = 0;
    virtual const Transform2D& view() const = 0;
    // Nothing outside `clip` (view units, axis-aligned) is drawn until the clip changes; none
    // clears it. The pixel rectangle is the clip mapped through the view.
    virtual void SetClip(std::optional<Rect> clip) = 0;
    virtual void DrawQuad(const Quad& quad) = 0;
    virtual void DrawText(const TextRun& run) = 0;
    // The room `run` takes once laid out (its box's width bounds the lines when it wraps).
    virtual TextExtent MeasureText(const TextRun& run) = 0;
};

}  // namespace platform::render
