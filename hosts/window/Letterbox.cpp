#include "Letterbox.h"

#include <algorithm>
#include <cmath>

namespace window {

Letterbox::Letterbox(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    if (windowWidth <= 0 || windowHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) {
        return;  // a minimised window: nothing is on stage
    }
    pixelsPerPointX_ = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
    pixelsPerPointY_ = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
    scale_ = std::min(static_cast<float>(drawableWidth) / kDesignWidth,
                      static_cast<float>(drawableHeight) / kDesignHeight);
    viewport_.width = static_cast<int>(std::lround(kDesignWidth * scale_));
    viewport_.height = static_cast<int>(std::lround(kDesignHeight * scale_));
    viewport_.x = (drawableWidth - viewport_.width) / 2;
    viewport_.y = (drawableHeight - viewport_.height) / 2;
}

platform::engine::Vector2 Letterbox::Unclamped(float windowX, float windowY) const {
    const float px = windowX * pixelsPerPointX_ - static_cast<float>(viewport_.x);
    const float py = windowY * pixelsPerPointY_ - static_cast<float>(viewport_.y);
    return {px / scale_, py / scale_};
}

std::optional<platform::engine::Vector2> Letterbox::ToDesign(float windowX, float windowY) const {
    if (scale_ <= 0.0f) {
        return std::nullopt;
    }
    const platform::engine::Vector2 point = Unclamped(windowX, windowY);
    if (point.x < 0.0f || point.y < 0.0f || point.x >= kDesignWidth || point.y >= kDesignHeight) {
        return std::nullopt;
    }
    return point;
}

platform::engine::Vector2 Letterbox::ToDesignClamped(float windowX, float windowY) const {
    if (scale_ <= 0.0f) {
        return {0.0f, 0.0f};
    }
    const platform::engine::Vector2 point = Unclamped(windowX, windowY);
    return {std::clamp(point.x, 0.0f, kDesignWidth), std::clamp(point.y, 0.0f, kDesignHeight)};
}

platform::engine::Vector2 Letterbox::ToDrawable(platform::engine::Vector2 design) const {
    return {static_cast<float>(viewport_.x) + design.x * scale_,
            static_cast<float>(viewport_.y) + design.y * scale_};
}

}  // namespace window
