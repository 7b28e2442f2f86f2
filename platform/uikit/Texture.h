#pragma once

#include <memory>
#include <string>

namespace platform::uikit {

// A picture the toolkit can show: a loaded image asset, an atlas, or a package image cut from
// an atlas. The headless toolkit keeps the size and where it came from, no pixels.
struct Texture {
    // The asset address of a loaded picture, or the "ui://" URL of a package image.
    std::string address;
    int width = 0;
    int height = 0;
    // For a package image: the atlas it is cut from (null when the atlas was not loaded).
    std::shared_ptr<const Texture> atlas;

    static std::shared_ptr<const Texture> Make(std::string address, int width, int height) {
        auto texture = std::make_shared<Texture>();
        texture->address = std::move(address);
        texture->width = width;
        texture->height = height;
        return texture;
    }
};

}  // namespace platform::uikit
