#pragma once

#include "platform/engine/Collider.h"

namespace platform::engine {

// A sphere around a local centre; the radius grows with the largest axis of the world scale.
class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius_, Vector3 center_ = {}, bool trigger = false)
        : center(center_), radius(radius_) {
        isTrigger = trigger;
    }

    Vector3 center;
    float radius = 0.5f;

    Vector3 worldCenter() const;
    float worldRadius() const;

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& p) const override;
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                    float maxDistance, float& distance, Vector3& point,
                    Vector3& normal) const override;
    bool OverlapsSphere(const Vector3& center, float radius) const override;
};

}  // namespace platform::engine
