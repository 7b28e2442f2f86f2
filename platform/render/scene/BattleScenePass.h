#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/engine/Bounds.h"
#include "platform/render/TextureId.h"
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

// The battle as the main camera sees it, built from the engine's objects each frame and only
// read from them (the simulation does not know it is drawn):
//   - the level: every solid box collider that belongs to neither an enemy nor the player,
//     batched into one mesh, rebuilt when a box appears, goes or moves;
//   - enemies as low-poly figures whose head is a part of its own where the head's hit zone
//     is, legs swinging while they walk, the rifle raised while they attack, a red flash when
//     hit, the boss with a marker above it; the dead fall over;
//   - pickups turning and bobbing; grenades in flight; explosions as a growing fireball;
//   - the player's weapon with recoil and a muzzle flash.
// The camera is the main camera with its field of view, the weapon's when the player zooms.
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

    // The level batch's mesh (none before a level has boxes), for tests.
    MeshId levelMesh() const { return levelMesh_; }

private:
    struct LevelBox {
        const engine::BoxCollider* collider;
        engine::Bounds bounds;
    };
    static std::optional<SceneView> CameraView(const engine::Camera* camera, float aspect);
    void CollectLevel();
    void RebuildLevel();
    void ForgetGoneEnemies();
    void FollowExplosives(float now);
    void DrawEnemy(const fpskit::EnemyAI& enemy, float now);
    void DrawPickup(const fpskit::Pickup& pickup, float now);
    void DrawWeapon(const fpskit::FPSPlayer& player, float now);

    SceneRenderer& renderer_;
    MeshId box_;
    MeshId diamond_;
    MeshId levelMesh_;
    TextureId levelTexture_;
    std::vector<LevelBox> levelBoxes_;
    std::vector<LevelBox> seenBoxes_;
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
    };
    // By enemy; entries of enemies no longer drawn are dropped each frame, so an object made
    // later at the same address starts afresh.
    std::unordered_map<const fpskit::EnemyAI*, HitFlash> flashes_;
};

}  // namespace platform::render::scene
