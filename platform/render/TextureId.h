#pragma once

#include <cstdint>

namespace platform::render {

// A texture made by a Renderer; 0 is no texture (a quad without one is a plain colour).
struct TextureId {
    std::uint32_t value = 0;
    constexpr bool valid() const { return value != 0; }
    constexpr bool operator==(const TextureId&) const = default;
};

// An off-screen target made by a Renderer; 0 is the frame itself.
struct RenderTargetId {
    std::uint32_t value = 0;
    constexpr bool valid() const { return value != 0; }
    constexpr bool operator==(const RenderTargetId&) const = default;
};

}  // namespace platform::render
