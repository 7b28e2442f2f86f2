#pragma once

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/Bounds.h"
#include "platform/render/TextureId.h"
#include "platform/render/scene/LevelSurface.h"
#include "platform/render/scene/MeshId.h"
#include "platform/render/scene/SceneRenderer.h"
#include "platform/render/scene/SceneView.h"

namespace platform::engine {
class BoxCollider;
class Camera;
class Transform;
}  // namespace platform::engine

namespace platform::fpskit {
class EnemyAI;
class Explosive;
class FPSPlayer;
class Pickup;
}  // namespace platform::fpskit

namespace platform::render::scene {

class SceneLook;

// The battle as the main camera sees it, built from the engine's objects each frame and only
// read from them (the simulation does not know it is drawn):
//   - the level: every solid box collider that belongs to neither an enemy nor the player, and
//     the ladders, batched into one mesh per surface (its art texture: walls, floors, crates,
//     barrels, ladders, lifts, switches, lights), rebuilt when a box appears or goes; a box
//     that moves (a lift) is drawn on its own from then on;
//   - enemies as low-poly figures whose head is a part of its own where the head's hit zone
//     is, legs swinging while they walk, the rifle raised while they attack, a red flash and a
//     flinch when hit, the boss with a marker above it; the dead fall over;
//   - pickups turning and bobbing; grenades in flight; explosions as a growing fireball;
//   - the player's weapon with recoil and a muzzle flash; a hit marker round the middle of the
//     view when a shot lands, and a red mark on a ring round it towards whoever hurt the player.
// The camera is the main camera with its field of view, the weapon's when the player zooms.
// A SceneLook in the scene sets the light, the fog and textures of the map.
// Textures are read from the assets on the first frame that draws a level (and when another
// look appears); one that is missing or unreadable is logged and drawn as a plain grid.
class BattleScenePass {
public:
    // Makes the pass's meshes and textures in `renderer`, which must outlive the pass.
    explicit BattleScenePass(SceneRenderer& renderer);
    ~BattleScenePass();
    BattleScenePass(const BattleScenePass&) = delete;
    BattleScenePass& operator=(const BattleScenePass&) = delete;

    // Draws a scene of `width` x `height` pixels; false, drawing nothing, without a main
    // camera.
    bool Draw(int width, int height);

    // The main camera's view for a picture of `aspect` (width / height); none without one.
    static std::optional<SceneView> CameraView(float aspect);

    // How far from the eye shadows fall, in metres; 0 turns them off (a slow device's choice).
    void SetShadowReach(float metres) { shadowReach_ = metres > 0.0f ? metres : 0.0f; }

    // The level batch of one surface (none before a level has such boxes), for tests.
    MeshId levelMesh(LevelSurface surface) const {
        return levelMeshes_[static_cast<std::size_t>(surface)];
    }
    TextureId levelTexture(LevelSurface surface) const {
        return levelTextures_[static_cast<std::size_t>(surface)];
    }

private:
    struct LevelBox {
        const engine::BoxCollider* collider;
        engine::Bounds bounds;
        LevelSurface surface;
    };
    static std::optional<SceneView> CameraView(const engine::Camera* camera, float aspect);
    void CollectLevel();
    bool LevelUnchanged() const;
    void RebuildLevel();
    void LoadTextures();
    TextureId TextureAt(const std::string& address);
    void FollowExplosives(float now);
    void FollowPlayerDamage(const fpskit::FPSPlayer& player, float now);
    void DrawMarkers(const fpskit::FPSPlayer& player, float fieldOfView, float now);
    void DrawEnemy(const fpskit::EnemyAI& enemy, float now);
    void DrawPickup(const fpskit::Pickup& pickup, float now);
    void DrawWeapon(const fpskit::FPSPlayer& player, float now);

    SceneRenderer& renderer_;
    MeshId box_;
    MeshId diamond_;
    std::array<MeshId, kLevelSurfaceCount> levelMeshes_{};
    std::array<TextureId, kLevelSurfaceCount> levelTextures_{};
    bool texturesLoaded_ = false;
    const SceneLook* look_ = nullptr;
    const SceneLook* texturedFor_ = nullptr;
    std::unordered_map<std::string, TextureId> texturesByAddress_;
    TextureId grid_;
    float shadowReach_ = SceneView{}.shadowReach;
    std::vector<LevelBox> levelBoxes_;
    std::vector<LevelBox> seenBoxes_;
    std::vector<LevelBox> movingBoxes_;
    // Boxes seen to move, drawn on their own; where each box of the batch was built.
    std::unordered_set<const engine::BoxCollider*> movers_;
    std::unordered_map<const engine::BoxCollider*, engine::Bounds> builtBounds_;
    std::vector<const fpskit::EnemyAI*> enemies_;
    std::vector<const fpskit::Pickup*> pickups_;
    const engine::Camera* camera_ = nullptr;
    // Every explosive (active or not: a grenade's object goes inactive as it blows up) and
    // whether it had exploded when last seen; the blasts that show now.
    struct ExplosiveSeen {
        bool exploded = false;
        int frame = 0;
    };
    std::unordered_map<const fpskit::Explosive*, ExplosiveSeen> explosives_;
    std::vector<const fpskit::Explosive*> grenades_;
    struct Blast {
        engine::Vector3 position;
        float radius = 0.0f;
        float startedAt = 0.0f;
    };
    std::vector<Blast> blasts_;
    int frame_ = 0;
    struct HitFlash {
        float hitPoints = 0.0f;
        float hitAt = -1.0f;
        int frame = 0;
    };
    // By enemy; an enemy not drawn the frame before (new, back from its pool, or another object
    // at the same address) starts afresh.
    std::unordered_map<const fpskit::EnemyAI*, HitFlash> flashes_;
    // The player's hit points last frame, and where the last hurt came from.
    float playerHitPoints_ = -1.0f;
    float hurtAt_ = -1.0f;
    engine::Vector3 hurtFrom_;
};

}  // namespace platform::render::scene
