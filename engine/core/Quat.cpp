#include "engine/core/Quat.h"

#include <cmath>

namespace engine {
namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

Quat AxisHalf(double radians, double ax, double ay, double az) {
    double s = std::sin(radians * 0.5), c = std::cos(radians * 0.5);
    return {static_cast<float>(ax * s), static_cast<float>(ay * s), static_cast<float>(az * s),
            static_cast<float>(c)};
}
}  // namespace

float WrapDegrees(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    float f = static_cast<float>(a);
    // Rounding to float can land a value just below 360 on 360 itself.
    if (f >= 360.0f) f -= 360.0f;
    if (f < 0.0f) f = 0.0f;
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

Vec3 Quat::Euler() const {
    double qx = x, qy = y, qz = z, qw = w;
    double sinX = -2.0 * (qy * qz - qw * qx);
    double ex, ey, ez;
    if (sinX >= 0.99999999) {
        ex = 90;
        ey = std::atan2(2.0 * (qx * qy - qw * qz), 1.0 - 2.0 * (qx * qx + qz * qz)) * kRadToDeg;
        ez = 0;
    } else if (sinX <= -0.99999999) {
        ex = -90;
        ey = std::atan2(-2.0 * (qx * qy - qw * qz), 1.0 - 2.0 * (qx * qx + qz * qz)) * kRadToDeg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.0 * (qx * qz + qw * qy), 1.0 - 2.0 * (qx * qx + qy * qy)) * kRadToDeg;
        ez = std::atan2(2.0 * (qx * qy + qw * qz), 1.0 - 2.0 * (qx * qx + qz * qz)) * kRadToDeg;
    }
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
    // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
    Vec3 u{x, y, z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
}

Quat Quat::Normalized() const {
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n < 1e-12) return Identity();
    return {static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n),
            static_cast<float>(w / n)};
}

bool Quat::SameRotation(Quat o) const {
    float d = x * o.x + y * o.y + z * o.z + w * o.w;
    return std::fabs(d) > 0.999999f;
}

}  // namespace engine
