#include "game/objects/RotateItem.h"

#include "engine/loop/World.h"
#include "engine/scene/Transform.h"

namespace game {
namespace ScriptAnimation {

void RotateItem::OnPhysicsStep() {
    const float turn = speed * 360 * GetWorld().PhysicsStepLength();
    // Composed on the right: the spin is about the object's own axes.
    GetTransform().Rotate({x ? turn : 0, y ? turn : 0, z ? turn : 0});
}

}  // namespace ScriptAnimation
}  // namespace game
