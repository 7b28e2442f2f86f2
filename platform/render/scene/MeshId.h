#pragma once

#include <cstdint>

namespace platform::render::scene {

// A mesh made by a SceneRenderer; 0 is none.
struct MeshId {
    std::uint32_t value = 0;
    constexpr bool valid() const { return value != 0; }
    constexpr bool operator==(const MeshId&) const = default;
};

}  // namespace platform::render::scene
