#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/LayerMask.h"
#include "platform/engine/RaycastHit.h"
#include "platform/engine/Vector3.h"

namespace platform::engine {

class Collider;

// Queries against the enabled colliders of active objects, through a uniform grid over the
// ground plane (x, z): a query tests only the colliders of the cells it crosses, so its cost
// does not grow with the number of far-away colliders; characters (layers "NPC", "Projectile",
// "TargetAim", "Player") are filed apart from the level, so a query for the level's layers never
// walks through a crowd. Queries see the colliders as they were at the last sync: each step
// (Simulate) for colliders with a rigid body, when colliders are switched on, and (in scenes
// that do not simulate) the first query of each frame. Colliders without a rigid body count as
// static while a world simulates: call SyncTransforms after moving them, or after teleporting
// any collider within a step.
//
// Distances are capped at kMaxDistance, which stands for "without limit".
class Physics {
public:
    static constexpr float kMaxDistance = 1000.0f;
    static constexpr float kCellSize = 4.0f;

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    // The nearest collider met by a ray from `origin` along `direction` (normalised here);
    // colliders the ray starts inside are not met.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kMaxDistance,
                        std::int32_t layerMask = LayerMask::Everything,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // Whether anything lies on the segment from `start` to `end`; the nearest hit when so.
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         std::int32_t layerMask = LayerMask::Everything,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static bool Linecast(const Vector3& start, const Vector3& end,
                         std::int32_t layerMask = LayerMask::Everything,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // The nearest collider met by a sphere of `radius` swept along `direction`; colliders that
    // already overlap the sphere at the start are met at distance 0.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit& hit, float maxDistance = kMaxDistance,
                           std::int32_t layerMask = LayerMask::Everything,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // Every collider met by the swept sphere, into `hits` (cleared first, nearest first).
    // Returns the count. Keep the vector between calls to avoid allocating.
    static int SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                             std::vector<RaycastHit>& hits, float maxDistance = kMaxDistance,
                             std::int32_t layerMask = LayerMask::Everything,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // Every collider overlapping the sphere, in creation order, into `out` (cleared first).
    static int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                             std::int32_t layerMask = LayerMask::Everything,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // Triggers on these two layers do not report each other (queries are not affected). A
    // process reset clears every setting.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // One physics step: rigid bodies move, the grid follows, trigger enter/exit are sent.
    static void Simulate(float dt);
    // Rebuilds the grid from the colliders' current positions.
    static void SyncTransforms();

    // Colliders taking part in queries now.
    static int colliderCount();
};

}  // namespace platform::engine
