#pragma once
// Author guides: lines and rectangles that tools and the debug view draw over
// a scene. They never take part in play.
#include "engine/core/Color.h"
#include "engine/core/Vec3.h"

namespace engine {

class Guides {
public:
    virtual ~Guides() = default;
    /// A line between two world points.
    virtual void Line(Vec3 from, Vec3 to, Color color) = 0;
    /// The outline of an axis-aligned rectangle, centre and size in world units.
    virtual void WireRect(Vec3 centre, Vec3 size, Color color) = 0;
};

}  // namespace engine
