/*
 * Fits the design stage into a window's drawable once, at construction, and then converts points
 * between window, drawable and design coordinates. Window points are first scaled to drawable
 * pixels and then taken back through the stored view. A default or sizeless letterbox keeps a
 * scale of zero, which both public window conversions check before they go on.
 */
#include "Letterbox.h"

#include <algorithm>
#include <cmath>

#include "platform/render/ui/UIDrawPass.h"

namespace window {

using platform::render::ui::UIDrawPass;

Letterbox::Letterbox(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    if (windowWidth <= 0 || windowHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) {
        return;  // a minimised window: nothing is on stage
    }
    pixelsPerPointX_ = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
    pixelsPerPointY_ = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
    // The draw pass's own fit, taken to whole pixels; the stage is then drawn into that area
    // with the pass's fit again, and points map back through the same view.
    const platform::render::Transform2D fit = UIDrawPass::FitView(
        kDesignWidth, kDesignHeight,
        {0.0f, 0.0f, static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)});
    // A drawable of 1000 x 800 fits at 0.78125, which leaves the stage 562.5 high at y 118.75; the
    // viewport becomes y 118, height 563.
    viewport_.x = static_cast<int>(std::floor(fit.tx));
    viewport_.y = static_cast<int>(std::floor(fit.ty));
    viewport_.width = static_cast<int>(std::lround(kDesignWidth * fit.a));
    viewport_.height = static_cast<int>(std::lround(kDesignHeight * fit.d));
    // Reads viewport_ through area(), so it must come after the rounding above.
    view_ = UIDrawPass::FitView(kDesignWidth, kDesignHeight, area());
    scale_ = view_.a;
}

platform::render::Rect Letterbox::area() const {
    return {static_cast<float>(viewport_.x), static_cast<float>(viewport_.y),
            static_cast<float>(viewport_.width), static_cast<float>(viewport_.height)};
}

// Divides by the view's scale, so callers must rule out a zero scale_ first.
platform::engine::Vector2 Letterbox::Unclamped(float windowX, float windowY) const {
    const float px = windowX * pixelsPerPointX_;
    const float py = windowY * pixelsPerPointY_;
    return {(px - view_.tx) / view_.a, (py - view_.ty) / view_.d};
}

std::optional<platform::engine::Vector2> Letterbox::ToDesign(float windowX, float windowY) const {
    if (scale_ <= 0.0f) {
        return std::nullopt;
    }
    return UIDrawPass::PixelToStage(kDesignWidth, kDesignHeight, area(), windowX * pixelsPerPointX_,
                                    windowY * pixelsPerPointY_);
}

platform::engine::Vector2 Letterbox::ToDesignClamped(float windowX, float windowY) const {
    if (scale_ <= 0.0f) {
        return {0.0f, 0.0f};
    }
    const platform::engine::Vector2 point = Unclamped(windowX, windowY);
    // Each axis is clamped alone: a point at (-40, 300) becomes (0, 300), so a drag along a bar
    // still moves.
    return {std::clamp(point.x, 0.0f, kDesignWidth), std::clamp(point.y, 0.0f, kDesignHeight)};
}

platform::engine::Vector2 Letterbox::ToDrawable(platform::engine::Vector2 design) const {
    return view_.Apply(design);
}

}  // namespace window
