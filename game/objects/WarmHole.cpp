#include "game/objects/WarmHole.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/frame/GameManager.h"

namespace game {

using engine::Vec3;

Vec3 WarmHole::GetGateAngle(Vec3 direction) {
    const float unit = GameManager::Unit();
    // Only grid steps match; up and unscaled directions keep the marker unturned.
    if (direction == Vec3::Down() * unit) return {0, 0, 180};
    if (direction == Vec3::Left() * unit) return {0, 0, 270};
    if (direction == Vec3::Right() * unit) return {0, 0, 90};
    return {0, 0, 0};
}

void WarmHole::OpenTheGate(Vec3 direction) {
    engine::SceneObject& gate = Object();
    if (gate.ChildCount() < 2) {
        // A gate drawn without its marker still works as a gate; there is just nothing to show.
        engine::Log("WarmHole: no opening marker (child 1) on \"" + gate.Path() + "\"");
        return;
    }
    engine::SceneObject& marker = gate.Child(1);
    marker.GetTransform().SetEulerAngles(GetGateAngle(direction));
    marker.SetActive(true);
}

}  // namespace game
