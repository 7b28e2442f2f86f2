#pragma once

#include "platform/engine/Collider.h"

namespace platform::engine {

// A sphere around a local centre; the radius grows with the largest axis of the world scale.
class SphereCollider : public Collider {
public:
    SphereCollider() { isSphere_ = true; }
    explicit SphereCollider(float radius_, Vector3 center_ = {}, bool trigger = false)
        : center(center_), radius(radius_) {
        isTrigger = trigger;
        isSphere_ = true;
    }

    Vector3 center;
    float radius = 0.5f;

    // From the transform now.
    Vector3 worldCenter() const;
    float worldRadius() const;
    // As of the last physics sync.
    const Vector3& syncedCenter() const { return syncedCenter_; }
    float syncedRadius() const { return syncedRadius_; }

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& p) const override;
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                    float maxDistance, float& distance, Vector3& point,
                    Vector3& normal) const override;
    bool OverlapsSphere(const Vector3& center, float radius) const override;

protected:
    void SyncShape() override;

private:
    Vector3 syncedCenter_;
    float syncedRadius_ = 0.0f;
};

}  // namespace platform::engine
