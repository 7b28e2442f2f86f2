#pragma once

namespace platform::render::scene {

// One vertex of a mesh: position, normal, texture coordinates and a colour that multiplies
// the material's (batched static geometry keeps each piece's colour this way).
struct SceneVertex {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 1.0f, 0.0f};
    float uv[2] = {0.0f, 0.0f};
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace platform::render::scene
