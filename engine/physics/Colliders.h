#pragma once
// The physics components that scenes put on objects: box colliders, and the
// body marker that makes the colliders of an object and its descendants moving.
#include <cstdint>

#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

namespace engine {

class Physics;

/// An axis-aligned box (in its object's frame) that takes part in contacts,
/// trigger entry and ray casts while it is active and enabled. Its layer is its
/// object's layer. A collider with a Rigidbody on its object or an ancestor is
/// moving; otherwise it is static. Code moves colliders by moving their objects.
class BoxCollider : public Component {
public:
    BoxCollider();
    ~BoxCollider() override;

    // Scene fields. size and offset are in the object's local units (x and y used),
    // so they turn and scale with it; a box scaled flat has no shape.
    Vec3 size{1, 1, 0};
    Vec3 offset;             // the box's centre
    bool isTrigger = false;  // a trigger reports entry only, never begin or lasting contacts

    /// Unique and increasing in creation order across the process (copies get new ones).
    std::uint64_t Id() const { return id; }
    /// In the physics world now: active and enabled.
    bool InPhysics() const { return physics != nullptr; }
    /// True when a Rigidbody sits on this collider's object or one of its ancestors.
    bool IsMoving() const;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class Physics;
    std::uint64_t id;
    Physics* physics = nullptr;  // set while registered
};

/// Marks its object and descendants as moving (its presence counts, enabled or not):
/// their colliders become bodies that code teleports by setting transforms, and that
/// Box2D never moves by itself (no gravity, no collision response).
class Rigidbody : public Component {
public:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace engine
