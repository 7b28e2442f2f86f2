/*
 * Answers bounds, closest-point, sphere-cast and overlap queries for an axis-aligned box. bounds()
 * works the box out from the current transform, while the other queries read synced_, the copy
 * SyncShape stores, so they see a moved or resized box only after the next sync.
 */
#include "platform/engine/BoxCollider.h"

#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"

namespace platform::engine {

Bounds BoxCollider::bounds() const {
    const Vector3 s = transform().lossyScale();
    // Absolute values keep the half extents non-negative under a mirrored scale: size 2 at scale
    // -3 gives 3.
    const Vector3 half{std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f,
                       std::fabs(size.z * s.z) * 0.5f};
    return {transform().TransformPoint(center), half};
}

Vector3 BoxCollider::ClosestPoint(const Vector3& p) const {
    return synced_.ClosestPoint(p);
}

bool BoxCollider::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                             float maxDistance, float& distance, Vector3& point,
                             Vector3& normal) const {
    // A ray against the box grown by the radius: exact on the faces, slightly generous at
    // the edges and corners, which the game's queries can live with.
    const Bounds& box = synced_;
    const Vector3 lo = box.min() - Vector3{radius, radius, radius};
    const Vector3 hi = box.max() + Vector3{radius, radius, radius};
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float mn[3] = {lo.x, lo.y, lo.z};
    const float mx[3] = {hi.x, hi.y, hi.z};
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0.0f;
    // Each axis narrows the span from tNear to tFar in which the ray is between that axis's two
    // planes; an empty span is a miss. With a box from -1 to 1, radius 0.5 and a ray from x = -5
    // along +x, t1 is 3.5 and t2 is 6.5, so it hits at 3.5 with normal -x.
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to the planes never crosses them, so its origin must already lie between
        // them.
        if (std::fabs(d[i]) < 1e-8f) {
            if (o[i] < mn[i] || o[i] > mx[i]) {
                return false;
            }
            continue;
        }
        float t1 = (mn[i] - o[i]) / d[i];
        float t2 = (mx[i] - o[i]) / d[i];
        float s = -1.0f;
        // Travelling towards negative, the ray enters through the max face, so the normal is
        // positive.
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            sign = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar || tFar < 0.0f) {
            return false;
        }
    }
    if (tNear <= 0.0f) {
        // Starts inside (or touching).
        distance = 0.0f;
        const Vector3 to = box.center - origin;
        // At the very centre there is no outward direction, so the normal opposes the cast.
        normal = to.sqrMagnitude() > 1e-10f ? -to.normalized() : -direction;
        point = box.ClosestPoint(origin);
        return true;
    }
    if (tNear > maxDistance) {
        return false;
    }
    // Measured in multiples of direction, so it is a world length only when direction is a unit
    // vector.
    distance = tNear;
    normal = Vector3{axis == 0 ? sign : 0.0f, axis == 1 ? sign : 0.0f, axis == 2 ? sign : 0.0f};
    point = box.ClosestPoint(origin + direction * tNear);
    return true;
}

bool BoxCollider::OverlapsSphere(const Vector3& p, float r) const {
    return (synced_.ClosestPoint(p) - p).sqrMagnitude() <= r * r;
}

}  // namespace platform::engine
