/*
 * Composes world poses from local ones up the parent chain and turns world values back into local
 * ones. Setters store only local values and then call Touch, which stamps this transform alone;
 * descendants notice when ChangedSince walks up from them. World getters below a root keep their
 * last result with its pose version and compose again once Kept says it no longer holds.
 */
#include "engine/scene/Transform.h"

#include "engine/loop/World.h"
#include "engine/scene/SceneObject.h"

namespace engine {

void Transform::Touch() { changedAt = owner->GetWorld().NextPoseVersion(); }

bool Transform::ChangedSince(std::uint64_t stamp) const {
    for (const SceneObject* o = owner; o; o = o->parent)
        if (o->transform.changedAt > stamp) return true;
    return false;
}

std::uint64_t Transform::PoseNow() const { return owner->GetWorld().PoseVersion(); }

// The bit tells a value never composed from one composed at version 0. If the world's version has
// not moved, the walk up is skipped; otherwise a value kept at 7 falls once a transform in the
// chain is stamped 8 or later.
bool Transform::Kept(std::uint64_t at, unsigned bit) const {
    if (!(keptBits & bit)) return false;
    return at == PoseNow() || !ChangedSince(at);
}

Transform* Transform::Parent() const { return owner->parent ? &owner->parent->transform : nullptr; }

int Transform::ChildCount() const { return owner->ChildCount(); }

Transform& Transform::GetChild(int i) const { return owner->Child(i).transform; }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Read before Reparent, since afterwards these would compose through the new parent.
    Vec3 pos = Position();
    Quat rot = Rotation();
    Vec3 scale = LossyScale();
    owner->GetWorld().Reparent(*owner, parent ? &parent->Object() : nullptr);
    if (worldPositionStays) {
        const Transform* p = Parent();
        SetLocalPose(p, pos, rot);
        // A world scale of 6 under a parent scale of 2 gives a local 3; on an axis where the
        // parent's scale is 0, the world scale is stored as it is.
        Vec3 ps = p ? p->LossyScale() : Vec3::One();
        localScale = {ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                      ps.z != 0 ? scale.z / ps.z : scale.z};
        Touch();
    }
}

void Transform::SetLocalPose(const Transform* p, Vec3 world, Quat rotation) {
    localPosition = p ? p->InverseTransformPoint(world) : world;
    Quat q = rotation.Normalized();
    localRotation = p ? (p->Rotation().Inverse() * q).Normalized() : q;
}

void Transform::SetPositionAndRotation(Vec3 world, Quat rotation) {
    SetLocalPose(Parent(), world, rotation);
    Touch();
}

Vec3 Transform::Position() const {
    if (!owner->parent) return localPosition;
    if (Kept(positionAt, kPosition)) return position;
    position = Parent()->TransformPoint(localPosition);
    positionAt = PoseNow();
    keptBits |= kPosition;
    return position;
}

void Transform::SetPosition(Vec3 world) {
    localPosition = Parent() ? Parent()->InverseTransformPoint(world) : world;
    Touch();
}

Quat Transform::Rotation() const {
    if (!owner->parent) return localRotation;
    if (Kept(rotationAt, kRotation)) return rotation;
    rotation = Parent()->Rotation() * localRotation;
    rotationAt = PoseNow();
    keptBits |= kRotation;
    return rotation;
}

void Transform::SetRotation(Quat world) {
    Quat q = world.Normalized();
    localRotation = Parent() ? (Parent()->Rotation().Inverse() * q).Normalized() : q;
    Touch();
}

Vec3 Transform::LossyScale() const {
    if (!owner->parent) return localScale;
    if (Kept(scaleAt, kScale)) return scale;
    scale = Scale(Parent()->LossyScale(), localScale);
    scaleAt = PoseNow();
    keptBits |= kScale;
    return scale;
}

// Scale, then rotation, then position: with scale 2, no rotation and position 5, a local x of 1
// becomes 7 in the parent.
Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 inParent = localPosition + localRotation * Scale(localScale, local);
    return Parent() ? Parent()->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the root down, so that 7 comes back as 1; an axis scaled by 0 cannot
// be undone and yields 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 inParent = Parent() ? Parent()->InverseTransformPoint(world) : world;
    Vec3 v = localRotation.Inverse() * (inParent - localPosition);
    return {localScale.x != 0 ? v.x / localScale.x : 0, localScale.y != 0 ? v.y / localScale.y : 0,
            localScale.z != 0 ? v.z / localScale.z : 0};
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::AngleAxis(degrees, axis);
    Vec3 pos = Position();
    SetPosition(point + q * (pos - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 forward = target - Position();
    // A target at this very position gives no direction, so the rotation stays.
    if (forward.SqrLength() == 0) return;
    SetRotation(Quat::LookRotation(forward, worldUp));
}

}  // namespace engine
