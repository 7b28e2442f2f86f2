#pragma once

// An RGBA picture with straight (not premultiplied) alpha, rows top to bottom.

#include <cstdint>
#include <vector>

namespace tools::art {

class Picture {
public:
    Picture() = default;
    Picture(int width, int height) : width_(width), height_(height), pixels_(Size(width, height)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint8_t* Row(int y) { return pixels_.data() + Stride() * static_cast<std::size_t>(y); }
    const std::uint8_t* Row(int y) const {
        return pixels_.data() + Stride() * static_cast<std::size_t>(y);
    }
    std::size_t Stride() const { return static_cast<std::size_t>(width_) * 4; }

    // Fills every pixel with one colour (0xRRGGBBAA).
    void Fill(std::uint32_t rgba);
    // Copies `source` with its top-left corner at (x, y); parts outside this picture are cut off.
    void Blit(const Picture& source, int x, int y);

private:
    static std::size_t Size(int width, int height) {
        return width > 0 && height > 0
                   ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4
                   : 0;
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace tools::art
