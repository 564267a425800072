#pragma once
// Rotations, stored as unit quaternions. Euler angles are in degrees, applied
// about z first, then x, then y; read back in [0, 360).
#include <cmath>

#include "engine/core/Vec3.h"

namespace engine {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    /// Rotation from Euler angles in degrees (z, then x, then y).
    static Quat FromEuler(Vec3 degrees);
    /// Rotation by angle degrees about axis (any length but zero).
    static Quat AngleAxis(float degrees, Vec3 axis);
    /// Rotation whose forward (z) axis points along forward, with its up (y) axis toward up.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());

    /// Euler angles in degrees, each in [0, 360); within 0.001 degrees of a whole
    /// quarter turn a reading is that quarter turn exactly (float noise is dropped).
    Vec3 Euler() const;

    // Products and normalizing are inline: every world pose is composed of them.
    Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const {
        // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
        Vec3 u{x, y, z};
        Vec3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const {
        double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
        if (n < 1e-12) return Identity();
        return {static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n),
                static_cast<float>(w / n)};
    }

    /// Same rotation within float noise (q and -q are the same rotation).
    bool SameRotation(Quat o) const;
};

/// An angle in degrees brought into [0, 360).
float WrapDegrees(double degrees);

}  // namespace engine
