#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

// A PNG read back as RGBA for comparisons; empty (width 0) when it cannot be read.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    static PngImage Read(const std::filesystem::path& file) {
        PngImage image;
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        if (loaded == nullptr) {
            return image;
        }
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (converted == nullptr) {
            return image;
        }
        image.width = converted->w;
        image.height = converted->h;
        image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
        for (int y = 0; y < image.height; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(converted->pixels) +
                              static_cast<std::ptrdiff_t>(y) * converted->pitch;
            std::copy(row, row + image.width * 4,
                      image.rgba.begin() + static_cast<std::ptrdiff_t>(y) * image.width * 4);
        }
        SDL_FreeSurface(converted);
        return image;
    }

    const std::uint8_t* At(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }

    // Distinct colours in the picture (up to `enough`): a blank or single-colour frame has one.
    int DistinctColours(int enough = 64) const {
        std::vector<std::uint32_t> seen;
        for (std::size_t i = 0; i + 3 < rgba.size() && static_cast<int>(seen.size()) < enough;
             i += 4 * 97) {  // a sample of pixels is plenty
            const std::uint32_t c = rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16;
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) {
                seen.push_back(c);
            }
        }
        return static_cast<int>(seen.size());
    }
};

// How far two pictures of one size differ: the mean absolute channel difference (0..255) and
// the share of pixels where some channel differs by more than `threshold`.
struct PngDifference {
    double meanChannel = 255.0;
    double pixelShare = 1.0;

    static PngDifference Of(const PngImage& a, const PngImage& b, int threshold = 48) {
        PngDifference d;
        if (a.width != b.width || a.height != b.height || a.rgba.empty()) {
            return d;
        }
        double sum = 0.0;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const int delta = std::abs(static_cast<int>(a.rgba[i + c]) - b.rgba[i + c]);
                sum += delta;
                worst = std::max(worst, delta);
            }
            if (worst > threshold) {
                ++differing;
            }
        }
        const double pixels = static_cast<double>(a.rgba.size() / 4);
        d.meanChannel = sum / (pixels * 3.0);
        d.pixelShare = static_cast<double>(differing) / pixels;
        return d;
    }
};
