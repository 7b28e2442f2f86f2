/*
 * Builds, combines and takes apart rotations held as float quaternions, doing most of the
 * trigonometry in double to limit rounding. Builders take degrees and fall back to identity when
 * an axis or direction has no length. Angle and Slerp treat q and -q as the same rotation, and
 * RotateTowards is built on both. Euler and eulerAngles share the order qY * qX * qZ, so a change
 * to one must be matched in the other.
 */
#include "platform/engine/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace platform::engine {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Brings an angle into [0, 360): -90 becomes 270, and 359.99995 becomes 0 because it lies within
// 1e-4 of a full turn.
float Normalize360(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) {
        d += 360.0;
    }
    // Rounding can land exactly on 360 for tiny negative inputs.
    if (d >= 360.0 - 1e-4) {
        d = 0.0;
    }
    return static_cast<float>(d);
}

}  // namespace

// Works on half angles because a quaternion stores the sine and cosine of half the turn: Euler(0,
// 90, 0) gives y = w = 0.7071 and x = z = 0.
Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const double hx = xDegrees * kDegToRad * 0.5;
    const double hy = yDegrees * kDegToRad * 0.5;
    const double hz = zDegrees * kDegToRad * 0.5;
    const double cx = std::cos(hx), sx = std::sin(hx);
    const double cy = std::cos(hy), sy = std::sin(hy);
    const double cz = std::cos(hz), sz = std::sin(hz);
    // qY * qX * qZ: Z applied first, then X, then Y.
    return {static_cast<float>(cy * sx * cz + sy * cx * sz),
            static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz),
            static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

// The axis may have any length, since it is normalised first; a zero axis names no rotation and
// gives identity.
Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) {
        return identity();
    }
    const double half = degrees * kDegToRad * 0.5;
    const float s = static_cast<float>(std::sin(half));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) {
        return identity();
    }
    // Up only guides the roll: right is taken perpendicular to both up and forward, then the true
    // up is rebuilt from those two, so the three axes stay orthogonal even when the given up is
    // slanted.
    Vector3 r = Vector3::Cross(up, f).normalized();
    if (r.sqrMagnitude() == 0.0f) {
        // Forward parallel to up: any perpendicular right will do.
        r = Vector3::Cross(std::fabs(f.x) < 0.9f ? Vector3::right() : Vector3::forward(), f)
                .normalized();
        r = Vector3::Cross(r, f).normalized();
    }
    const Vector3 u = Vector3::Cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    const double m00 = r.x, m01 = u.x, m02 = f.x;
    const double m10 = r.y, m11 = u.y, m12 = f.y;
    const double m20 = r.z, m21 = u.z, m22 = f.z;
    // Each branch finds one component by square root and divides by it to get the rest. Taking w
    // when the trace is positive, else the component of the largest diagonal element, keeps s at 2
    // or more, so the division never blows up. A half turn about Y has diagonal -1, 1, -1: the
    // trace is -1, the Y branch gets s = 4, and the result is y = 1, w = 0.
    const double trace = m00 + m11 + m22;
    double qx, qy, qz, qw;
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    return Quaternion{static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz),
                      static_cast<float>(qw)}
        .normalized();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) {
        return identity();
    }
    const float d = Vector3::Dot(a, b);
    // For opposite directions both the cross product and 1 + d shrink to nothing, so the general
    // formula has no axis to offer. Any half turn about a perpendicular axis will do; crossing
    // with right fails when a lies along X, and up takes over.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) {
            axis = Vector3::Cross(Vector3::up(), a);
        }
        return AngleAxis(180.0f, axis);
    }
    // The cross product has length sin and 1 + d is 1 + cos, which is the half-angle quaternion up
    // to scale, so normalising finishes the job without trigonometry. From right to up gives (0,
    // 0, 1, 1), a 90 degree turn about Z.
    const Vector3 c = Vector3::Cross(a, b);
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

// Dividing the conjugate by the squared length makes this a true inverse for quaternions that are
// not of unit length as well.
Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (n <= 0.0f) {
        return identity();
    }
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value makes q and -q count as equal, and the cap at 1 keeps rounding from
    // pushing acos out of its domain.
    const float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
    // Close to 1, acos magnifies rounding noise, so rotations less than about 0.16 degrees apart
    // report exactly 0; RotateTowards uses that as its sign of arrival.
    return d > 0.999999f ? 0.0f : static_cast<float>(std::acos(d) * 2.0 * kRadToDeg);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Quaternion b = bIn;
    double cosTheta = Dot(a, b);
    // Negating b leaves its rotation unchanged but puts it on the same side as a, which gives the
    // shorter way.
    if (cosTheta < 0.0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    double wa, wb;
    // For nearly equal rotations sin(theta) is close to zero, so plain linear weights replace the
    // division; the final normalisation restores unit length.
    if (cosTheta > 0.9995) {
        wa = 1.0 - t;
        wb = t;
    } else {
        const double theta = std::acos(cosTheta);
        const double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion{
        static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
        static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w)}
        .normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    // The cap at 1 prevents overshoot: with 90 degrees to go and a limit of 30, t is 1/3. A
    // negative limit is clamped to 0 by Slerp, so it does not turn away from the target.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = normalized();
    const double x2 = q.x, y2 = q.y, z2 = q.z, w2 = q.w;
    // Elements of the rotation matrix of qY * qX * qZ.
    const double m12 = 2.0 * (y2 * z2 - w2 * x2);
    // Pitch comes from asin and so lies within 90 degrees of level. Angles therefore need not come
    // back as given: Euler(100, 0, 0) reads as (80, 180, 180), the same rotation. The clamp guards
    // asin against rounding.
    const double sinX = std::clamp(-m12, -1.0, 1.0);
    double ex, ey, ez;
    if (std::fabs(sinX) > 0.9999995) {
        // Looking straight up or down: yaw and roll share one axis, put it all in yaw.
        ex = std::asin(sinX);
        const double m00 = 1.0 - 2.0 * (y2 * y2 + z2 * z2);
        const double m20 = 2.0 * (x2 * z2 - w2 * y2);
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    } else {
        ex = std::asin(sinX);
        // Both arguments of each atan2 below carry the cosine of the pitch as a common factor; it
        // is positive in this branch and cancels out.
        const double m02 = 2.0 * (x2 * z2 + w2 * y2);
        const double m22 = 1.0 - 2.0 * (x2 * x2 + y2 * y2);
        const double m10 = 2.0 * (x2 * y2 + w2 * z2);
        const double m11 = 1.0 - 2.0 * (x2 * x2 + z2 * z2);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    }
    return {Normalize360(ex * kRadToDeg), Normalize360(ey * kRadToDeg),
            Normalize360(ez * kRadToDeg)};
}

Quaternion Quaternion::normalized() const {
    const double n = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y +
                               static_cast<double>(z) * z + static_cast<double>(w) * w);
    if (n < 1e-12) {
        return identity();
    }
    return {static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n),
            static_cast<float>(w / n)};
}

// The right-hand rotation is applied first, so the order of the operands matters.
Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expects a unit quaternion; nothing is normalised here, and another length would distort the
// vector.
Vector3 Quaternion::operator*(const Vector3& v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    const Vector3 q{x, y, z};
    const Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

}  // namespace platform::engine
