#include "engine/core/Quat.h"

#include <cmath>

namespace engine {
namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

Quat AxisHalf(double radians, double ax, double ay, double az) {
    double s = std::sin(radians * 0.5), c = std::cos(radians * 0.5);
    return {static_cast<float>(ax * s), static_cast<float>(ay * s), static_cast<float>(az * s), static_cast<float>(c)};
}
}  // namespace

float WrapDegrees(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    float f = static_cast<float>(a);
    // Rounding to float can land a value just below 360 on 360 itself.
    if (f >= 360.0f) f -= 360.0f;
    // Also turns -0 (from fmod of -0 or -360) into +0.
    if (f <= 0.0f) f = 0.0f;
    return f;
}

Quat Quat::FromEuler(Vec3 d) {
    // Applied to a vector: z first, then x, then y, so q = qy * qx * qz.
    Quat qx = AxisHalf(d.x * kDegToRad, 1, 0, 0);
    Quat qy = AxisHalf(d.y * kDegToRad, 0, 1, 0);
    Quat qz = AxisHalf(d.z * kDegToRad, 0, 0, 1);
    return (qy * qx * qz).Normalized();
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    if (n.SqrLength() == 0) return Identity();
    return AxisHalf(degrees * kDegToRad, n.x, n.y, n.z);
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0) return Identity();
    Vec3 r = Cross(up, f).Normalized();
    if (r.SqrLength() == 0) {
        // Forward parallel to up: any right axis perpendicular to forward will do.
        r = Cross(Vec3::Right(), f).Normalized();
        if (r.SqrLength() == 0) r = Cross(Vec3::Forward(), f).Normalized();
    }
    Vec3 u = Cross(f, r);
    // Matrix columns r, u, f to quaternion.
    double m00 = r.x, m01 = u.x, m02 = f.x;
    double m10 = r.y, m11 = u.y, m12 = f.y;
    double m20 = r.z, m21 = u.z, m22 = f.z;
    double trace = m00 + m11 + m22;
    double qx, qy, qz, qw;
    if (trace > 0) {
        double s = std::sqrt(trace + 1.0) * 2;
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    return Quat{static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)}
        .Normalized();
}

namespace {
// Float noise in a stored rotation moves a reading by well under this many
// degrees; within it, a reading is taken to be the whole quarter turn it is near.
constexpr double kQuarterSnap = 1e-3;

double SnapToQuarter(double degrees) {
    double quarter = std::round(degrees / 90.0) * 90.0;
    return std::fabs(degrees - quarter) < kQuarterSnap ? quarter : degrees;
}
}  // namespace

Vec3 Quat::Euler() const {
    double qx = x, qy = y, qz = z, qw = w;
    double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (n < 1e-12) return Vec3::Zero();
    qx /= n, qy /= n, qz /= n, qw /= n;
    // The entries of the rotation matrix R = Ry * Rx * Rz that the angles are read from.
    double m00 = 1.0 - 2.0 * (qy * qy + qz * qz), m01 = 2.0 * (qx * qy - qw * qz);
    double m02 = 2.0 * (qx * qz + qw * qy), m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    double m10 = 2.0 * (qx * qy + qw * qz), m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    double m12 = 2.0 * (qy * qz - qw * qx);
    // m10 = cos x sin z and m11 = cos x cos z: their length is cos x. Reading x by
    // atan2 rather than asin(-m12) keeps it accurate next to +-90 degrees.
    double sinX = -m12, cosX = std::hypot(m10, m11);
    double ex, ey, ez;
    if (cosX < 1e-5) {
        // Facing straight up or down: y and z turn about the same world axis and only
        // their sum (x = -90) or difference (x = 90) is known; z is read as 0.
        ex = sinX > 0 ? 90 : -90;
        ey = std::atan2(sinX > 0 ? m01 : -m01, m00) * kRadToDeg;
        ez = 0;
    } else {
        ex = std::atan2(sinX, cosX) * kRadToDeg;
        ey = std::atan2(m02, m22) * kRadToDeg;
        ez = std::atan2(m10, m11) * kRadToDeg;
    }
    return {WrapDegrees(SnapToQuarter(ex)), WrapDegrees(SnapToQuarter(ey)), WrapDegrees(SnapToQuarter(ez))};
}

bool Quat::SameRotation(Quat o) const {
    // The turn from this rotation to o: its vector part has length sin(angle / 2).
    // Measured so, the test is as fine as float noise allows (about 0.001 degrees);
    // the cosine (the dot product) flattens out near 1 and could not tell 0.1 degrees apart.
    double ax = x, ay = y, az = z, aw = w, bx = o.x, by = o.y, bz = o.z, bw = o.w;
    double rw = aw * bw + ax * bx + ay * by + az * bz;
    double rx = aw * bx - ax * bw - ay * bz + az * by;
    double ry = aw * by - ay * bw - az * bx + ax * bz;
    double rz = aw * bz - az * bw - ax * by + ay * bx;
    double n = std::sqrt(rw * rw + rx * rx + ry * ry + rz * rz);
    if (n < 1e-12) return false;
    return std::sqrt(rx * rx + ry * ry + rz * rz) / n < 1e-5;
}

}  // namespace engine
