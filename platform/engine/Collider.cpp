/*
 * Registers a collider with the physics world while it is enabled and caches the rigid body it
 * belongs to; hit results look up their transform and body through the collider, or give null
 * without one.
 */
#include "platform/engine/Collider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/PhysicsWorld.h"
#include "platform/engine/Rigidbody.h"

namespace platform::engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (worldIndex_ >= 0) {
        PhysicsWorld::Get().Remove(*this);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    const unsigned epoch = PhysicsWorld::Get().bodyEpoch();
    // A null result is cached too, until bodyEpoch changes.
    if (bodyEpoch_ != epoch) {
        body_ = gameObject().GetComponentInParent<Rigidbody>();
        bodyEpoch_ = epoch;
    }
    return body_;
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Add(*this);
}

void Collider::OnDisable() {
    PhysicsWorld::Get().Remove(*this);
}

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

}  // namespace platform::engine
