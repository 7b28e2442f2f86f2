#pragma once

#include <memory>

#include "platform/engine/Color.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Texture.h"

namespace platform::uikit {

// A picture from a package (or set in code), tinted by a colour.
class Image : public Element {
public:
    Image();

    const engine::Color& color() const { return color_; }
    void SetColor(const engine::Color& color) { color_ = color; }
    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<const Texture> texture) { texture_ = std::move(texture); }
    // The share of the picture drawn, 0..1 (1 unless set).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

private:
    engine::Color color_ = engine::Color::white();
    std::shared_ptr<const Texture> texture_;
    float fillAmount_ = 1.0f;
};

}  // namespace platform::uikit
