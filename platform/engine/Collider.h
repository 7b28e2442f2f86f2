#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Bounds.h"
#include "platform/engine/Vector3.h"

namespace platform::engine {

class Rigidbody;

// Base of the physics shapes. A collider takes part in queries while enabled and active; a
// trigger collider reports OnTriggerEnter / OnTriggerExit to the behaviours of both objects
// when a collider with a rigid body (on its object or an ancestor) starts or stops touching it,
// unless their layers are set to ignore each other (Physics::IgnoreLayerCollision).
// Shapes follow the object's world position and scale; boxes stay axis-aligned in world space.
// Queries see each shape as it was at the last physics sync (Physics::Simulate or
// SyncTransforms, or a collider being switched on), not as its transform is this instant.
class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;

    // World-space box around the shape, from its transform now.
    virtual Bounds bounds() const = 0;
    // The box as of the last physics sync.
    const Bounds& syncedBounds() const { return synced_; }
    // The point of the (synced) shape nearest to `p` (p itself when inside).
    virtual Vector3 ClosestPoint(const Vector3& p) const = 0;
    // A sphere of `radius` moving from `origin` along the unit `direction`: the first distance
    // at which it touches the shape, within `maxDistance`. Fills point and normal.
    virtual bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                            float maxDistance, float& distance, Vector3& point,
                            Vector3& normal) const = 0;
    // Whether a sphere at `center` overlaps the shape.
    virtual bool OverlapsSphere(const Vector3& center, float radius) const = 0;
    bool isSphere() const { return isSphere_; }

    // The rigid body on this object or the nearest ancestor; null when none.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Takes the shape from the transform into the fields the queries read.
    virtual void SyncShape() = 0;
    Bounds synced_;
    bool isSphere_ = false;

private:
    friend class PhysicsWorld;
    int worldIndex_ = -1;
    unsigned queryStamp_ = 0;
    int group_ = 0;
    // The cells the grid files it under (inclusive), or the list of large colliders.
    int cellX0_ = 0, cellX1_ = -1, cellZ0_ = 0, cellZ1_ = -1;
    bool large_ = false;
    // The attached body, as found when the set of bodies last changed.
    mutable Rigidbody* body_ = nullptr;
    mutable unsigned bodyEpoch_ = ~0u;
};

}  // namespace platform::engine
