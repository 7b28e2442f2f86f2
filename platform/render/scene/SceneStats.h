#pragma once

namespace platform::render::scene {

// What the last finished scene did with the draws it was given.
struct SceneStats {
    int submitted = 0;  // draws asked for
    int culled = 0;     // left out: outside the view
    int drawCalls = 0;
    int triangles = 0;
};

}  // namespace platform::render::scene
