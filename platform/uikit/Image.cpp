/*
 * Constructs the image element and keeps its fill share within 0..1.
 */
#include "platform/uikit/Image.h"

#include <algorithm>

namespace platform::uikit {

Image::Image() : Element(ElementKind::Image) {}

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace platform::uikit
