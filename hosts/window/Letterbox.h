#pragma once

#include <optional>

#include "platform/engine/Vector2.h"
#include "platform/render/Rect.h"
#include "platform/render/Transform2D.h"

namespace window {

// Fits the game's design stage (1280 x 720) into a window: the largest scale that shows all of
// it, centred, with bars on the two sides that are left over. The fit is the UI draw pass's
// (UIDrawPass::FitView), so a point maps back to what was drawn under it. Window points (what
// the mouse and touches report) and drawable pixels (what is drawn; more on a high-DPI screen)
// may differ.
class Letterbox {
public:
    struct Viewport {
        int x = 0;
        int y = 0;  // from the top of the drawable
        int width = 0;
        int height = 0;
    };

    Letterbox() = default;
    Letterbox(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // The drawable pixels the stage covers: the area to draw the stage into.
    const Viewport& viewport() const { return viewport_; }
    platform::render::Rect area() const;
    // Drawable pixels per design unit.
    float scale() const { return scale_; }

    // A window point in design coordinates (origin top-left); empty on the bars or outside.
    std::optional<platform::engine::Vector2> ToDesign(float windowX, float windowY) const;
    // The same, clamped onto the stage (a finger that slid onto a bar stays at the edge).
    platform::engine::Vector2 ToDesignClamped(float windowX, float windowY) const;
    // A design point in drawable pixels (origin top-left).
    platform::engine::Vector2 ToDrawable(platform::engine::Vector2 design) const;

    static constexpr float kDesignWidth = 1280.0f;
    static constexpr float kDesignHeight = 720.0f;

private:
    platform::engine::Vector2 Unclamped(float windowX, float windowY) const;

    Viewport viewport_;
    platform::render::Transform2D view_;
    float scale_ = 0.0f;
    float pixelsPerPointX_ = 1.0f;
    float pixelsPerPointY_ = 1.0f;
};

}  // namespace window
