#pragma once
// 2D physics over Box2D. Layers, the trigger flag and filtering are ours; Box2D
// only finds overlaps. Code moves objects by setting transforms; each physics
// step pushes the changed transforms into Box2D, steps it and reports contacts.
#include <memory>

#include "engine/core/LayerSet.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Ref.h"

namespace engine {

class World;
class BoxCollider;
class SceneObject;

/// A contact or trigger report, as seen by one side of the pair.
struct Contact {
    Ref<BoxCollider> collider;       // the receiving object's own collider
    Ref<BoxCollider> otherCollider;
    Ref<SceneObject> otherObject;
    Vec3 otherPosition;  // world position of the other object's transform
    int otherLayer = 0;
};

/// The first collider a ray cast hit, or none.
struct RayHit {
    Ref<BoxCollider> collider;
    Ref<SceneObject> object;
    Vec3 point;
    float distance = 0;  // world units from the origin; 0 when the origin lies inside
    explicit operator bool() const { return static_cast<bool>(collider); }
};

class Physics {
public:
    explicit Physics(World& world);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    Vec3 Gravity() const;
    void SetGravity(Vec3 g);

    /// One physics step of dt seconds: sync transforms, step, report contacts and triggers.
    void Step(float dt);

    /// The first collider on a layer of mask met by the ray from (x, y) along (dx, dy)
    /// within length world units. A collider containing the origin is hit at distance 0;
    /// ties go to the collider created first.
    RayHit RayCast(float x, float y, float dx, float dy, float length, LayerSet mask) const;

    /// Colliders join while active and enabled (BoxCollider calls these).
    void Add(BoxCollider& collider);
    void Remove(BoxCollider& collider);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
