#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::engine {
class GameObject;
}
namespace platform::fpskit {
class FPSPlayer;
}
class GameController;
class GameManager;
struct BattleLayout;

// The battle scenes ("NewScene_42", "NewScene_45", "NewScene_46", "NewScene_69", "sence_04" and
// "ab"), each built from its layout resource "Scenes/<scene>" and the shared weapon list
// "Scenes/PlayerWeapons". Object order (and so update order): the kit's world, the level, the
// player, the battle's objects (GameController with the kit link, GameManager), props, the
// scene flow, then the screen anchors under "Canvas" ("HUD", "Controls", "WeaponChooseInGame",
// "ShopPlane", "MinimapZoneLabel") that the HUD filler completes.
class BattleScenes {
public:
    static constexpr const char* kWeaponsResource = "Scenes/PlayerWeapons";

    // What a built scene hands to the HUD filler.
    struct Parts {
        platform::engine::GameObject* canvas = nullptr;
        platform::engine::GameObject* hud = nullptr;
        platform::engine::GameObject* controls = nullptr;
        platform::engine::GameObject* weaponChooser = nullptr;
        platform::engine::GameObject* shopPlane = nullptr;
        platform::fpskit::FPSPlayer* player = nullptr;
        GameController* controller = nullptr;
        GameManager* manager = nullptr;
    };
    using HudFiller = std::function<void(const Parts&)>;

    static const char* const kSceneNames[6];

    // Registers a builder for every battle scene.
    static void RegisterAll();
    // Builds `scene` into the active scene now. A missing or malformed layout is logged as an
    // error naming the file and the reason; only the scene flow is made then.
    static bool Build(std::string_view scene);
    // Completes the HUD and controls of every battle scene built from now on (the HUD's code
    // sets it at start-up); empty leaves the anchors bare. A process reset clears it.
    static void SetHudFiller(HudFiller filler);
    // The parts of the last scene built.
    static const Parts& lastParts();

private:
    static void BuildFrom(const BattleLayout& layout);
};
