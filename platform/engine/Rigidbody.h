#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vector3.h"

namespace platform::engine {

// Which motions a rigid body may not make, as bits (combine with |; -5 is every bit but
// FreezePositionY).
namespace RigidbodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 2;
constexpr int FreezePositionY = 4;
constexpr int FreezePositionZ = 8;
constexpr int FreezeRotationX = 16;
constexpr int FreezeRotationY = 32;
constexpr int FreezeRotationZ = 64;
constexpr int FreezePosition = 14;
constexpr int FreezeRotation = 112;
constexpr int FreezeAll = 126;
}  // namespace RigidbodyConstraints

// A moving body. Each physics step (Physics::Simulate) a non-kinematic body falls under
// gravity when `useGravity`, moves by its velocity except along frozen axes, and turns by its
// angular velocity except about frozen axes. A kinematic body is moved by its owner only; both
// make their colliders able to enter triggers.
class Rigidbody : public Behaviour {
public:
    Rigidbody();
    ~Rigidbody() override;

    Vector3 velocity;
    // Degrees per second about each world axis.
    Vector3 angularVelocity;
    bool useGravity = true;
    bool isKinematic = false;
    float mass = 1.0f;
    float drag = 0.0f;
    int constraints = RigidbodyConstraints::None;

    // Adds an instantaneous change of velocity of force / mass.
    void AddForce(const Vector3& force);
    // One step of `dt` seconds.
    void Integrate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    int worldIndex_ = -1;
};

}  // namespace platform::engine
