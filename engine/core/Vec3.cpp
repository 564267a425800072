/*
 * Vector comparison, length, stepping and log text, with small tolerances for float noise.
 */
#include "engine/core/Vec3.h"

#include <cmath>
#include <cstdio>

namespace engine {

// Equal means closer than about 1e-5 units, so equality does not chain: a == b and b == c can hold
// while a != c.
bool Vec3::operator==(Vec3 o) const { return (*this - o).SqrLength() < 1e-10f; }

float Vec3::Length() const { return std::sqrt(SqrLength()); }

Vec3 Vec3::Normalized() const {
    float len = Length();
    // Shorter vectors become zero, so callers can test for a missing direction.
    if (len > 1e-5f) return *this / len;
    return Zero();
}

std::string FormatCoordinate(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    // A value that rounds to zero from below would print as "-0.0"; the log shows it as 0.0.
    if (buf[0] == '-' && std::string(buf + 1) == "0.0") return "0.0";
    return buf;
}

std::string Vec3::ToString() const {
    return "(" + FormatCoordinate(x) + ", " + FormatCoordinate(y) + ", " + FormatCoordinate(z) + ")";
}

float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }

Vec3 MoveToward(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 to = target - current;
    float sq = to.SqrLength();
    // Landing exactly on target avoids overshoot and a division by zero. A negative maxDelta moves
    // away: from 0 toward 10, -3 gives -3.
    if (sq == 0 || (maxDelta >= 0 && sq <= maxDelta * maxDelta)) return target;
    float dist = std::sqrt(sq);
    return current + to / dist * maxDelta;
}

}  // namespace engine
