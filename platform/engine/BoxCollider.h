#pragma once

#include "platform/engine/Collider.h"

namespace platform::engine {

// A box of `size` around a local centre, scaled by the world scale and kept axis-aligned.
class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(Vector3 size_, Vector3 center_ = {}, bool trigger = false)
        : center(center_), size(size_) {
        isTrigger = trigger;
    }

    Vector3 center;
    Vector3 size{1.0f, 1.0f, 1.0f};

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& p) const override;
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                    float maxDistance, float& distance, Vector3& point,
                    Vector3& normal) const override;
    bool OverlapsSphere(const Vector3& center, float radius) const override;

protected:
    void SyncShape() override { synced_ = bounds(); }
};

}  // namespace platform::engine
