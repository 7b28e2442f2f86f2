#pragma once

#include <memory>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Vector3.h"

namespace platform::engine {
class GameObject;
}

namespace platform::fpskit {

class EnemyPool;
class FPSPlayer;
class NPCRegistry;
class ObjectPool;
class Explosive;

// The kit's simulation, stepped once per frame in one stated order:
//   1. the player (look, movement, weapons, grenades) from its input record;
//   2. the enemies (AI, then the damage receivers' per-frame rule);
//   3. thrown grenades (fuses);
//   4. physics: rigid bodies, the grid, triggers;
//   5. the pools: bodies of dead enemies go back after their time.
// Put it first in a scene so that it also owns the NPC registry, the enemy pool and the object
// pool (on its own object).
class FpsWorld : public platform::engine::Behaviour {
public:
    static FpsWorld* instance;
    static constexpr float kGrenadeFuseSeconds = 2.0f;
    static constexpr float kGrenadeSpeed = 14.0f;

    NPCRegistry* registry = nullptr;
    EnemyPool* enemies = nullptr;
    ObjectPool* pool = nullptr;
    // What a grenade sounds like when it goes off (none: silent).
    std::shared_ptr<platform::engine::AudioClip> grenadeExplosionSound;

    // Builds the player's objects at `position` (see FPSPlayer for the layout) with the given
    // weapon slots left for the caller to fill.
    static FPSPlayer* CreatePlayer(const platform::engine::Vector3& position);

    // A grenade leaving the player's hand.
    void ThrowGrenade(const platform::engine::Vector3& from,
                      const platform::engine::Vector3& velocity);
    int liveGrenades() const;

    // Slows the world to `scale` for `realSeconds` of real time (not while frozen).
    static void BeginSlowMotion(float scale, float realSeconds);
    static float slowMotionUntil();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Grenade {
        platform::engine::GameObject* object;
        float explodeAt;
        bool live;
    };
    std::vector<Grenade> grenades_;
};

}  // namespace platform::fpskit
