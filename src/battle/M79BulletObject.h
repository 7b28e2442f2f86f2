#pragma once

#include <cstdint>

#include "platform/engine/Behaviour.h"
#include "platform/engine/RaycastHit.h"

namespace platform::engine {
class Collider;
class Rigidbody;
}  // namespace platform::engine
namespace platform::fpskit {
class Explosive;
class FPSPlayer;
}  // namespace platform::fpskit

// The grenade-launcher shell, one pooled object per shot: it feels ahead with a sphere cast
// every frame, hits what it meets (enemies through their damage receivers, breakables, props,
// explosives, mines), explodes through its own explosive and goes back to its pool slot
// `waitDuration` seconds after the hit.
class M79BulletObject : public platform::engine::Behaviour {
public:
    static constexpr float kCastRadius = 0.5f;
    static constexpr float kEnemyOffset = 0.15f;

    platform::engine::Rigidbody* myRigidbody = nullptr;
    bool hit = false;
    float damage = 50.0f;
    platform::engine::RaycastHit arrowRayHit;
    float hitCheckDist = 0.4f;
    std::int32_t rayMask = -1;
    float waitDuration = 5.0f;
    int objectPoolIndex = 18;
    int force = 8;
    platform::fpskit::Explosive* explosive = nullptr;
    platform::fpskit::FPSPlayer* player = nullptr;
    platform::engine::Collider* hitCol = nullptr;
    float hitTime = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // The hit step for what the cast met.
    void HitObject(const platform::engine::RaycastHit& what);
};
