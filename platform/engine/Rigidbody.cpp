/*
 * Moves a body one step at a time from its velocity, spin, gravity and drag, and enrols it in the
 * physics world while it is enabled. Velocity is updated before position, so a step's gravity
 * already counts in that step's movement.
 */
#include "platform/engine/Rigidbody.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/PhysicsWorld.h"
#include "platform/engine/Quaternion.h"

namespace platform::engine {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // A body still registered must leave the world here, or the world would keep a dangling
    // pointer.
    if (worldIndex_ >= 0) {
        PhysicsWorld::Get().Remove(*this);
    }
}

void Rigidbody::AddForce(const Vector3& force) {
    if (!isKinematic && mass > 0.0f) {
        velocity += force / mass;
    }
}

void Rigidbody::Integrate(float dt) {
    if (isKinematic || dt <= 0.0f) {
        return;
    }
    using namespace RigidbodyConstraints;
    if (useGravity) {
        velocity += PhysicsWorld::Get().gravity * dt;
    }
    if (drag > 0.0f) {
        // With drag 2 and dt 0.02 the body keeps 0.96 of its velocity; the floor at zero stops
        // heavy drag from reversing the motion.
        const float keep = 1.0f - drag * dt;
        velocity *= keep > 0.0f ? keep : 0.0f;
    }
    if (constraints & FreezePositionX) {
        velocity.x = 0.0f;
    }
    if (constraints & FreezePositionY) {
        velocity.y = 0.0f;
    }
    if (constraints & FreezePositionZ) {
        velocity.z = 0.0f;
    }
    Transform& t = transform();
    if (velocity.sqrMagnitude() > 0.0f) {
        t.SetPosition(t.position() + velocity * dt);
    }
    // Freezing works on a copy, so angularVelocity keeps its value, while frozen position axes
    // lose their stored velocity above.
    Vector3 spin = angularVelocity;
    if (constraints & FreezeRotationX) {
        spin.x = 0.0f;
    }
    if (constraints & FreezeRotationY) {
        spin.y = 0.0f;
    }
    if (constraints & FreezeRotationZ) {
        spin.z = 0.0f;
    }
    if (spin.sqrMagnitude() > 0.0f) {
        t.SetRotation(Quaternion::Euler(spin * dt) * t.rotation());
    }
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().Add(*this);
}

void Rigidbody::OnDisable() {
    PhysicsWorld::Get().Remove(*this);
}

}  // namespace platform::engine
