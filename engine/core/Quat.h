#pragma once
// Rotations, stored as unit quaternions. Euler angles are in degrees, applied
// about z first, then x, then y; read back in [0, 360).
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

    Quat operator*(Quat o) const;
    Vec3 operator*(Vec3 v) const;
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const;

    /// Same rotation within float noise (q and -q are the same rotation).
    bool SameRotation(Quat o) const;
};

/// An angle in degrees brought into [0, 360).
float WrapDegrees(double degrees);

}  // namespace engine
