#pragma once

#include <array>
#include <string_view>

#include "platform/engine/Color.h"

namespace platform::engine {
class BoxCollider;
}

namespace platform::render::scene {

// What a level box is made of, which picks its texture, its colour and how its texture
// repeats. Told from the box's parts where the simulation gives them (an explosive is a barrel,
// a breakable a crate, the ground layer the ground, the ladder layer a ladder), else from its
// name and its shape.
enum class LevelSurface {
    Ground,
    Floor,
    Wall,
    Crate,
    Barrel,
    Ladder,
    Lift,
    Switch,
    Light,
};
inline constexpr int kLevelSurfaceCount = 9;

struct LevelSurfaceLook {
    // Under the assets: the texture the art tool rasterises at build time.
    std::string_view textureAddress;
    engine::Color tint;
    // Metres per repeat of the texture; 0 stretches it once over every face.
    float metresPerRepeat;
};

// The level boxes the pass draws: solid ones, and ladders (triggers the player climbs).
bool IsDrawnLevelBox(const engine::BoxCollider& box);
LevelSurface ClassifyLevelSurface(const engine::BoxCollider& box);
const LevelSurfaceLook& LookOf(LevelSurface surface);

}  // namespace platform::render::scene
