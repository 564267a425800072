#pragma once
// Author guides: lines and rectangles that tools and the debug view draw over
// a scene. They never take part in play.
#include "engine/core/Vec3.h"

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
};

class Guides {
public:
    virtual ~Guides() = default;
    /// A line between two world points.
    virtual void Line(Vec3 from, Vec3 to, Color color) = 0;
    /// The outline of an axis-aligned rectangle, centre and size in world units.
    virtual void WireRect(Vec3 centre, Vec3 size, Color color) = 0;
};

}  // namespace engine
