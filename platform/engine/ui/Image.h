#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"

namespace platform::engine::ui {

// An image: a sprite (by name), a tint colour and a fill amount for radial or bar fills.
class Image : public Behaviour {
public:
    Image() = default;
    explicit Image(std::string sprite) : sprite_(std::move(sprite)) {}

    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1].
    void SetFillAmount(float amount) {
        fillAmount_ = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount);
    }

private:
    std::string sprite_;
    Color color_ = Color::white();
    float fillAmount_ = 1.0f;
};

}  // namespace platform::engine::ui
