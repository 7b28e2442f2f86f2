#pragma once

namespace platform::render {

// What one frame submitted.
struct FrameStats {
    // Draw calls: one per run of quads that share the texture set, clip and target.
    int drawCalls = 0;
    int quads = 0;
    int glyphs = 0;
    // Render target switches, the frame's own included.
    int targets = 0;
};

}  // namespace platform::render
