#pragma once
// Positions, directions, grid steps and Euler angles of the game, in 32-bit floats.
#include <string>

namespace engine {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }

    /// The game's equality: the squared length of the difference is below 1e-10.
    bool operator==(Vec3 o) const;
    bool operator!=(Vec3 o) const { return !(*this == o); }
    /// Bitwise-exact comparison, for tests that pin float results.
    constexpr bool Exactly(Vec3 o) const { return x == o.x && y == o.y && z == o.z; }

    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    /// Euclidean length, in the same units as the vector.
    float Length() const;
    /// The vector scaled to length 1, or zero when it is shorter than 1e-5.
    Vec3 Normalized() const;

    /// Text form "(1.2, 0.6, 0.0)": one decimal place each, point separator.
    std::string ToString() const;
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// The small products are inline: every world pose and rotation is made of them.
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
/// Component-wise product.
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float Distance(Vec3 a, Vec3 b);
/// Moves current toward target by at most maxDelta, landing on target when it is nearer.
Vec3 MoveToward(Vec3 current, Vec3 target, float maxDelta);

/// One coordinate in the text form of Vec3: one decimal place, never "-0.0".
std::string FormatCoordinate(float v);

}  // namespace engine
