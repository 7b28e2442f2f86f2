/*
 * Sorts a level box into one surface kind, and looks up that kind's texture, tint and repeat
 * length in a constant table. Classification tries the object's layer, then its components, then
 * words in its name and last the size of the box; the first match wins. Nothing is kept between
 * calls.
 */
#include "platform/render/scene/LevelSurface.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/fpskit/Explosive.h"

namespace platform::render::scene {

namespace {

// Only the name's letters are lowered, so the word must be passed in lower case: "lift" is found
// in "MainLift", while "Lift" would match nothing.
bool NameHas(const std::string& name, std::string_view word) {
    const auto it = std::search(
        name.begin(), name.end(), word.begin(), word.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != name.end();
}

// Rows stand in the order of LevelSurface, because LookOf indexes by the enum's value; a new kind
// needs its row at the same position.
constexpr std::array<LevelSurfaceLook, kLevelSurfaceCount> kLooks{{
    {"Assets/Art/Textures/ground_sand.png", {0.92f, 0.90f, 0.84f, 1.0f}, 4.0f},
    {"Assets/Art/Textures/floor_tiles.png", {1.0f, 1.0f, 1.0f, 1.0f}, 3.0f},
    {"Assets/Art/Textures/wall_concrete.png", {1.0f, 0.98f, 0.95f, 1.0f}, 3.0f},
    {"Assets/Art/Textures/crate.png", {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f},
    {"Assets/Art/Textures/barrel.png", {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f},
    {"Assets/Art/Textures/ladder.png", {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f},
    {"Assets/Art/Textures/lift.png", {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f},
    {"Assets/Art/Textures/switch.png", {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f},
    {"Assets/Art/Textures/light.png", {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f},
}};

}  // namespace

bool IsDrawnLevelBox(const engine::BoxCollider& box) {
    return !box.isTrigger || box.gameObject().layer() == engine::LayerMask::kLadder;
}

LevelSurface ClassifyLevelSurface(const engine::BoxCollider& box) {
    const engine::GameObject& object = box.gameObject();
    if (object.layer() == engine::LayerMask::kLadder) {
        return LevelSurface::Ladder;
    }
    if (object.layer() == engine::LayerMask::kGround) {
        return LevelSurface::Ground;
    }
    if (object.GetComponent<fpskit::Explosive>() != nullptr) {
        return LevelSurface::Barrel;
    }
    if (object.GetComponent<fpskit::Breakable>() != nullptr) {
        return LevelSurface::Crate;
    }
    const std::string& name = object.name();
    // Order decides for names holding two of the words: "LiftSwitch" is a lift, not a switch.
    if (NameHas(name, "lift")) {
        return LevelSurface::Lift;
    }
    if (NameHas(name, "switch")) {
        return LevelSurface::Switch;
    }
    if (NameHas(name, "lamp") || NameHas(name, "light")) {
        return LevelSurface::Light;
    }
    if (NameHas(name, "crate")) {
        return LevelSurface::Crate;
    }
    if (NameHas(name, "barrel")) {
        return LevelSurface::Barrel;
    }
    const engine::Vector3 size = box.bounds().size();
    // Both limits are strict: a box 0.2 high and 4 by 1 across is a floor, but one 0.2 high and 3
    // by 3 across stays a wall.
    if (size.y < 0.35f && (size.x > 3.0f || size.z > 3.0f)) {
        return LevelSurface::Floor;
    }
    return LevelSurface::Wall;
}

const LevelSurfaceLook& LookOf(LevelSurface surface) {
    return kLooks[static_cast<std::size_t>(surface)];
}

}  // namespace platform::render::scene
