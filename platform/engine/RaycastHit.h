#pragma once

#include "platform/engine/Vector3.h"

namespace platform::engine {

class Collider;
class Transform;
class Rigidbody;

// What a ray, line or sphere cast met: the collider, the contact point and normal, and the
// distance travelled along the cast (for a sphere, how far its centre moved).
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;

    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

// Whether queries report trigger colliders.
enum class QueryTriggerInteraction { Collide, Ignore };

}  // namespace platform::engine
