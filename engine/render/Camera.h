#pragma once
// The orthographic view of the world: centred on its object's position, a fixed
// 16:9 aspect, and a mapping between world units and user-interface reference
// pixels (1920 x 1080, origin top left, y down), which is where presses arrive.
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/render/Sprites.h"
#include "engine/scene/Component.h"

namespace engine {

class World;

/// The user-interface reference screen, in pixels.
struct ReferenceScreen {
    static constexpr float width = 1920;
    static constexpr float height = 1080;
};

class Camera : public Component {
public:
    /// Half the view's height, in world units.
    float orthographicSize = 5;
    /// What is drawn where no sprite is.
    Color backgroundColor = Color::Black();

    /// Width over height of every view.
    static constexpr float Aspect() { return 16.0f / 9.0f; }
    /// Half the view's width, in world units.
    float HalfWidth() const { return orthographicSize * Aspect(); }

    /// The main camera of the current world (nullptr if none); valid until the camera is destroyed.
    static Camera* Main();
    /// The first active, enabled camera tagged "MainCamera", else the first active, enabled one.
    static Camera* Main(const World& world);
    /// The same choice among cameras, those on active objects in hierarchy order.
    static Camera* Main(const std::vector<Camera*>& cameras);

    /// A world point in reference pixels; z is kept.
    Vec3 WorldToReference(Vec3 world) const;
    /// A point in reference pixels as a world point on the plane z = 0.
    Vec3 ReferenceToWorld(Vec3 pixels) const;
};

}  // namespace engine
