#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/Quad.h"
#include "platform/render/Rect.h"
#include "platform/render/TextureId.h"
#include "platform/render/Transform2D.h"

namespace platform::render {

// A frame's 2D drawing as plain data: vertices in target pixels and the commands that draw
// them. Axis-aligned quads are cut at the clip here, so a clip only needs a scissor (and a
// command of its own) for a turned quad that crosses it. A command draws a run of quads that
// share a scissor and a target, sampling up to
// kTextureSlots textures (each vertex says which), so pictures of several atlases and the
// glyph atlas interleave without breaking the batch. Clearing keeps the memory, so a steady
// frame allocates nothing. Both renderers build one; the GLES renderer submits each command as
// one draw call.
class DrawList {
public:
    static constexpr int kTextureSlots = 8;

    struct Vertex {
        float x = 0.0f;
        float y = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        std::uint32_t rgba = 0;  // R in the lowest byte
        float slot = 0.0f;       // texture slot; -1 for a plain colour
    };

    struct Command {
        RenderTargetId target;
        // Clear the target to `clearColor` before drawing.
        bool clear = false;
        engine::Color clearColor;
        // The scissor in target pixels, origin top-left; none when `clipped` is false.
        bool clipped = false;
        Rect clip;
        std::array<TextureId, kTextureSlots> textures{};
        int textureCount = 0;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        int targetWidth = 0;
        int targetHeight = 0;
    };

    // How many textures one command may sample, 1..kTextureSlots (kTextureSlots unless set).
    // A GPU pays for each draw call, a software rasterizer for each texture a pixel may come
    // from; the GLES renderer sets 2 on a software rasterizer.
    void SetTextureSlots(int slots);
    int textureSlots() const { return textureSlots_; }

    void Clear();
    // Starts drawing into `target` of the given pixel size.
    void BeginTarget(RenderTargetId target, int width, int height, bool clear,
                     const engine::Color& clearColor);
    // Target pixels; none to draw unclipped.
    void SetClip(bool clipped, const Rect& clip);
    // `transform` maps the quad's units to target pixels. Quads wholly outside the clip (or
    // the target) and fully transparent ones are skipped; axis-aligned ones are cut at it. An
    // opaque quad covering the whole target drops what was drawn into it before.
    void AddQuad(const Quad& quad, const Transform2D& transform);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<Command>& commands() const { return commands_; }
    int quadCount() const { return static_cast<int>(vertices_.size() / 4); }
    // Commands that draw something.
    int DrawCallCount() const;
    int TargetCount() const;

private:
    // A command drawing with the current clip as a scissor, or without one.
    Command& Open(bool scissor);
    int SlotFor(Command& command, TextureId texture);

    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Command> commands_;
    RenderTargetId target_;
    // Where the current target's drawing starts (after its clear).
    std::size_t targetCommand_ = 0;
    std::size_t targetVertex_ = 0;
    std::size_t targetIndex_ = 0;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
    bool clipped_ = false;
    Rect clip_;
    bool stateChanged_ = true;
    int textureSlots_ = kTextureSlots;
};

}  // namespace platform::render
