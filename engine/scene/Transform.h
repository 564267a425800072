#pragma once
// Position, rotation and scale of a scene object, local to its parent.
// World values are composed through the parent chain, and kept until this
// transform or one of its ancestors changes: physics, ray casts and the snake's
// moves read the same poses many times a frame.
// Every change is stamped with the world's pose version, so that a reader can
// tell cheaply whether an object (or any of its ancestors) moved since it last looked.
#include <cstdint>

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner_) : owner(&owner_) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *owner; }
    /// The parent's transform, or nullptr for a root object.
    Transform* Parent() const;
    int ChildCount() const;
    /// The child at index i (0 <= i < ChildCount()).
    Transform& GetChild(int i) const;
    /// Moves this object under parent (nullptr: a root of its scene). Keeps the
    /// world pose when worldPositionStays, otherwise the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    Vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 p) {
        localPosition = p;
        Touch();
    }
    Quat LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quat q) {
        localRotation = q.Normalized();
        Touch();
    }
    Vec3 LocalEulerAngles() const { return localRotation.Euler(); }
    void SetLocalEulerAngles(Vec3 e) {
        localRotation = Quat::FromEuler(e);
        Touch();
    }
    Vec3 LocalScale() const { return localScale; }
    void SetLocalScale(Vec3 s) {
        localScale = s;
        Touch();
    }

    /// The world's pose version (World::PoseVersion) at this transform's own latest
    /// change of local pose or parent.
    std::uint64_t ChangedAt() const { return changedAt; }
    /// True when this transform or one of its ancestors changed after the pose
    /// version stamp: the world pose may differ from what was seen then.
    bool ChangedSince(std::uint64_t stamp) const;

    /// World position, in world units.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    /// SetPosition and SetRotation as one change: the parent's pose is read once.
    void SetPositionAndRotation(Vec3 world, Quat rotation);
    /// World rotation as Euler angles in degrees, each in [0, 360).
    Vec3 EulerAngles() const { return Rotation().Euler(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::FromEuler(degrees)); }
    /// Product of the local scales up the chain (exact without rotated non-uniform parents).
    Vec3 LossyScale() const;

    /// The facing axis: local x in world coordinates, length 1.
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    /// The side axis: local y in world coordinates, length 1.
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }

    /// A point in this object's local coordinates mapped to world coordinates.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    /// Turns the object by degrees about the world axis through the world point.
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    /// Turns the object by Euler angles about its own axes.
    void Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation * Quat::FromEuler(eulerDegrees)); }
    /// Points the forward (z) axis at a world point, with the up axis toward worldUp.
    void LookAt(Vec3 target, Vec3 worldUp = Vec3::Up());

private:
    friend class World;
    /// Stamps a change (also for writes of an equal value: readers recompute, no more).
    void Touch();
    /// True when the world value kept with stamp `at` still holds.
    bool Kept(std::uint64_t at, unsigned bit) const;
    std::uint64_t PoseNow() const;
    /// The local position and rotation that put this object at a world pose under p (no stamp).
    void SetLocalPose(const Transform* p, Vec3 world, Quat rotation);
    SceneObject* owner;
    std::uint64_t changedAt = 0;
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale = Vec3::One();
    // The world values as last composed, each with the pose version it was composed at.
    // They are the very values the composition gives, so a kept one reads the same.
    enum : unsigned { kPosition = 1, kRotation = 2, kScale = 4 };
    mutable unsigned keptBits = 0;
    mutable std::uint64_t positionAt = 0, rotationAt = 0, scaleAt = 0;
    mutable Vec3 position, scale;
    mutable Quat rotation;
};

}  // namespace engine
