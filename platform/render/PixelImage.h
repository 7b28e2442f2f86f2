#pragma once

#include <cstdint>
#include <vector>

namespace platform::render {

// RGBA pixels, 8 bits per channel, rows top to bottom, not premultiplied.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    static constexpr int kMaxSide = 8192;
    // The sizes fit each other and kMaxSide.
    bool IsWellFormed() const {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
               rgba.size() ==
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

}  // namespace platform::render
