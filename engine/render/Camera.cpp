/*
 * Picks the camera to view through and maps points between world units and reference pixels, using
 * one scale, taken from the view's height, for both axes.
 */
#include "engine/render/Camera.h"

#include "engine/loop/World.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Camera* Camera::Main() {
    World* world = World::Current();
    return world ? Main(*world) : nullptr;
}

Camera* Camera::Main(const World& world) { return Main(world.FindComponents<Camera>()); }

Camera* Camera::Main(const std::vector<Camera*>& cameras) {
    Camera* first = nullptr;
    for (Camera* c : cameras) {
        if (!c->Enabled()) continue;
        if (c->Object().Tag() == "MainCamera") return c;
        // Only a fallback: the loop goes on, since a tagged camera later in the list still wins.
        if (!first) first = c;
    }
    return first;
}

Vec3 Camera::WorldToReference(Vec3 world) const {
    Vec3 centre = GetTransform().Position();
    // At the default size 5 this is 1080 / 10 = 108, so a point 2 units above the centre lands at
    // y = 540 - 216 = 324.
    float pixelsPerUnit = ReferenceScreen::height / (2 * orthographicSize);
    return {ReferenceScreen::width / 2 + (world.x - centre.x) * pixelsPerUnit,
            ReferenceScreen::height / 2 - (world.y - centre.y) * pixelsPerUnit, world.z};
}

Vec3 Camera::ReferenceToWorld(Vec3 pixels) const {
    Vec3 centre = GetTransform().Position();
    float unitsPerPixel = (2 * orthographicSize) / ReferenceScreen::height;
    return {centre.x + (pixels.x - ReferenceScreen::width / 2) * unitsPerPixel,
            centre.y - (pixels.y - ReferenceScreen::height / 2) * unitsPerPixel, 0};
}

}  // namespace engine
