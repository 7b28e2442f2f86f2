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
// does not grow with the number of far-away colliders. The grid follows the colliders once per
// step (Simulate) and whenever colliders were added or removed; call SyncTransforms after
// teleporting colliders within a step.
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

    // One physics step: rigid bodies move, the grid follows, trigger enter/exit are sent.
    static void Simulate(float dt);
    // Rebuilds the grid from the colliders' current positions.
    static void SyncTransforms();

    // Colliders taking part in queries now.
    static int colliderCount();
};

}  // namespace platform::engine
