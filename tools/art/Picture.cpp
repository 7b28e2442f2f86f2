/*
 * Works on raw bytes in the order R, G, B, A, whatever the machine's byte order.
 */
#include "tools/art/Picture.h"

#include <algorithm>
#include <cstring>

namespace tools::art {

void Picture::Fill(std::uint32_t rgba) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
        static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        std::memcpy(pixels_.data() + i, bytes, 4);
    }
}

void Picture::Blit(const Picture& source, int x, int y) {
    // For x = -3 and a source 10 wide, left is 0 and right is 7, so copying starts at source
    // column 3.
    const int left = std::max(0, x);
    const int right = std::min(width_, x + source.width());
    if (left >= right) {
        return;
    }
    const auto bytes = static_cast<std::size_t>(right - left) * 4;
    for (int row = std::max(0, y); row < std::min(height_, y + source.height()); ++row) {
        // Replaces pixels without blending; memcpy needs separate memory, so source must be
        // another picture.
        std::memcpy(Row(row) + static_cast<std::size_t>(left) * 4,
                    source.Row(row - y) + static_cast<std::size_t>(left - x) * 4, bytes);
    }
}

}  // namespace tools::art
