#pragma once

#include <memory>
#include <string>

namespace platform::uikit {

// A picture the toolkit can show: a loaded atlas or image asset, or a region of an atlas (a
// package image item). The headless toolkit keeps the size and where it came from, no pixels.
struct Texture {
    // The asset address of a loaded picture, or the "ui://" URL of a package image.
    std::string address;
    int width = 0;
    int height = 0;
    // For a package image: the atlas it is cut from (may be null when the atlas was not loaded).
    std::shared_ptr<const Texture> atlas;
    int regionX = 0;
    int regionY = 0;

    // The width and height from the header of PNG data; nothing for other data.
    static std::shared_ptr<const Texture> FromImageBytes(std::string address,
                                                         const std::string& bytes);
};

}  // namespace platform::uikit
