/*
 * Answers sphere queries in two ways. The world getters and bounds compute from the transform at
 * the time of the call, while ClosestPoint, SphereCast and OverlapsSphere use the centre and
 * radius that SyncShape last stored. A transform moved since then does not affect those queries
 * until the next SyncShape.
 */
#include "platform/engine/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace platform::engine {

Vector3 SphereCollider::worldCenter() const {
    return transform().TransformPoint(center);
}

float SphereCollider::worldRadius() const {
    const Vector3 s = transform().lossyScale();
    // The sign of a mirrored axis is dropped: radius 0.5 under scale (1, -3, 2) gives 1.5.
    return radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Bounds SphereCollider::bounds() const {
    const float r = worldRadius();
    return {worldCenter(), {r, r, r}};
}

void SphereCollider::SyncShape() {
    syncedCenter_ = worldCenter();
    syncedRadius_ = worldRadius();
    synced_ = {syncedCenter_, {syncedRadius_, syncedRadius_, syncedRadius_}};
}

Vector3 SphereCollider::ClosestPoint(const Vector3& p) const {
    const Vector3 c = syncedCenter_;
    const Vector3 d = p - c;
    const float r = syncedRadius_;
    // Points inside or on the surface are their own closest point; this also keeps a zero `d` from
    // being normalized when p is the centre.
    if (d.sqrMagnitude() <= r * r) {
        return p;
    }
    return c + d.normalized() * r;
}

// Shrinks the moving sphere to a point and grows this one by castRadius, then solves a ray against
// that sphere. `direction` must have unit length, as the quadratic leaves out its squared length.
// The outputs are written only on a hit.
bool SphereCollider::SphereCast(const Vector3& origin, float castRadius, const Vector3& direction,
                                float maxDistance, float& distance, Vector3& point,
                                Vector3& normal) const {
    const Vector3 c = syncedCenter_;
    const float r = syncedRadius_;
    const float reach = r + castRadius;
    const Vector3 m = origin - c;
    const float cc = m.sqrMagnitude() - reach * reach;
    // Already touching at the start: a hit at distance 0. With the centres almost coincident there
    // is no usable outward direction, so the normal faces back along the cast.
    if (cc <= 0.0f) {
        distance = 0.0f;
        normal = m.sqrMagnitude() > 1e-10f ? m.normalized() : -direction;
        point = c + normal * r;
        return true;
    }
    const float b = Vector3::Dot(m, direction);
    if (b > 0.0f) {
        return false;
    }
    const float disc = b * b - cc;
    if (disc < 0.0f) {
        return false;
    }
    // The nearer root is the entry point. Radius 1 at the origin, castRadius 0.5, cast from (-5,
    // 0, 0) along +x: reach 1.5, cc 22.75, b -5, disc 2.25, t = 5 - 1.5 = 3.5.
    const float t = -b - std::sqrt(disc);
    if (t > maxDistance) {
        return false;
    }
    distance = std::max(t, 0.0f);
    const Vector3 at = origin + direction * distance;
    normal = (at - c).normalized();
    point = c + normal * r;
    return true;
}

bool SphereCollider::OverlapsSphere(const Vector3& p, float r) const {
    const float reach = syncedRadius_ + r;
    return (p - syncedCenter_).sqrMagnitude() <= reach * reach;
}

}  // namespace platform::engine
