#include "engine/physics/Colliders.h"

#include "engine/loop/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {
// Process-wide so that ids never repeat, even between worlds; only their order matters.
std::uint64_t nextColliderId = 1;
}  // namespace

BoxCollider::BoxCollider() : id(nextColliderId++) {}

BoxCollider::~BoxCollider() {
    // A world torn down without hooks still frees its objects before its physics.
    if (physics) physics->Remove(*this);
}

bool BoxCollider::IsMoving() const {
    for (const SceneObject* o = &Object(); o; o = o->Parent())
        if (o->GetComponent<Rigidbody>()) return true;
    return false;
}

void BoxCollider::OnActivate() { GetWorld().GetPhysics().Add(*this); }

void BoxCollider::OnDeactivate() {
    if (physics) physics->Remove(*this);
}

void Rigidbody::OnCreate() { GetWorld().GetPhysics().BodiesChanged(); }

void Rigidbody::OnDestroy() { GetWorld().GetPhysics().BodiesChanged(); }

}  // namespace engine
