/*
 * Registers the collider and body components by name, binding collider field names to members
 * through member pointers.
 */
#include "engine/data/Register.h"
#include "engine/data/EngineComponents.h"
#include "engine/physics/Colliders.h"

namespace engine {

void RegisterPhysicsComponents(Registry& reg) {
    reg.Component<BoxCollider>("BoxCollider")
        .Field("size", &BoxCollider::size)
        .Field("offset", &BoxCollider::offset)
        .Field("isTrigger", &BoxCollider::isTrigger);
    // Registered without fields: this entry names the type alone.
    reg.Component<Rigidbody>("Rigidbody");
}

}  // namespace engine
