#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Vector3.h"
#include "platform/fpskit/EnemyTemplate.h"

// A battle scene as written in its layout file (content/scenes/<scene>.json, the resource
// "Scenes/<scene>"): the level's blocks, player start points, enemy spawn points with their
// waypoints, enemy and boss templates in their order, pickups, ladders, the lift, switches, zones,
// ambient sounds and the clock. Parse checks everything before a scene is built from it.
struct BattleLayout {
    struct Block {
        std::string name;
        platform::engine::Vector3 position;
        platform::engine::Vector3 size;
        int layer = 0;
        // "barrel" (explosive), "crate" (breakable) or "" (solid).
        std::string kind;
    };
    struct Point {
        std::string name;
        platform::engine::Vector3 position;
        float yaw = 0.0f;
        std::vector<platform::engine::Vector3> waypoints;
    };
    struct PickupSpec {
        std::string type;  // "weapon", "ammo", "health"
        std::string name;
        platform::engine::Vector3 position;
        int weapon = 0;
        int amount = 0;
        std::string catalogueName;
    };
    struct LadderSpec {
        std::string name;
        platform::engine::Vector3 position;
        platform::engine::Vector3 size;
        platform::engine::Vector3 face;
    };
    struct LiftSpec {
        platform::engine::Vector3 position;
        platform::engine::Vector3 size;
        std::string up;
        std::string down;
    };
    // A trigger the player walks into once: it sets the named level blocks to `active` (a door
    // that opens is a block switched off) and goes away.
    struct SwitchSpec {
        std::string name;
        platform::engine::Vector3 position;
        platform::engine::Vector3 size;
        std::vector<std::string> targets;
        bool active = false;
    };
    struct ZoneSpec {
        std::string name;
        platform::engine::Vector3 position;
        platform::engine::Vector3 size;
        float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    };

    // The map's own light, fog and textures; members left out keep the renderer's defaults.
    struct LookSpec {
        std::optional<platform::engine::Vector3> lightDirection;
        std::optional<std::array<float, 4>> lightColor;
        std::optional<std::array<float, 4>> ambientColor;
        std::optional<std::array<float, 4>> fogColor;
        std::optional<float> fogStart;
        std::optional<float> fogEnd;
        // By surface name (kSurfaceNames): a texture address under the assets.
        std::vector<std::pair<std::string, std::string>> textures;
    };
    // The surfaces a look may retexture, in the renderer's order.
    static constexpr const char* kSurfaceNames[] = {"Ground", "Floor", "Wall",   "Crate", "Barrel",
                                                    "Ladder", "Lift",  "Switch", "Light"};

    std::string scene;
    std::optional<LookSpec> look;
    int totalGameTime = 90;
    platform::engine::Vector3 groundSize{60.0f, 1.0f, 60.0f};
    std::vector<Block> blocks;
    std::vector<Point> playerStarts;
    std::vector<Point> enemySpawns;
    std::vector<platform::fpskit::EnemyTemplate> enemies;
    std::vector<platform::fpskit::EnemyTemplate> bosses;
    std::vector<PickupSpec> pickups;
    std::vector<LadderSpec> ladders;
    std::optional<LiftSpec> lift;
    std::vector<SwitchSpec> switches;
    std::vector<ZoneSpec> zones;
    std::vector<std::string> firstSounds;
    std::vector<std::string> sounds;
    std::string music = "Music_InGame";
    platform::engine::Vector3 weaponDisplay{0.0f, -100.0f, 0.0f};

    // Reads a layout; on failure returns nothing and names the reason in `error`.
    static std::optional<BattleLayout> Parse(std::string_view json, std::string& error);
};

// The player's weapons as written in "Scenes/PlayerWeapons": slot number, object name and the
// numbers of each weapon.
struct WeaponSpec {
    int number = 0;
    std::string name;
    bool droppable = true;
    bool melee = false;
    bool semiAuto = false;
    bool grenade = false;
    bool canMoveWhenZoomed = true;
    int clip = 30;
    int spare = 90;
    int maxAmmo = 240;
    float fireRate = 0.12f;
    float damage = 20.0f;
    float range = 120.0f;
    float reloadTime = 1.5f;
    int pellets = 1;
    float spread = 0.0f;

    static std::optional<std::vector<WeaponSpec>> ParseList(std::string_view json,
                                                            std::string& error);
};
