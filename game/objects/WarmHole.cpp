#include "game/objects/WarmHole.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/frame/GameManager.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"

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

void WarmHole::OnFrame() {
    engine::SceneObject& gate = Object();
    if (gate.ChildCount() < 3) return;
    // Only a head that comes in: a snake passing by, or falling past, is drawn whole. The
    // head's step may start after this frame callback, so a head at the gate facing it
    // counts already (its snout stops short of the gate's disc while it stands there).
    const PlayerController* head = PlayerController::Instance();
    const Vec3 at = gate.GetTransform().Position();
    bool swallowing = false;
    if (head) {
        const float unit = GameManager::Unit();
        const engine::Transform& h = head->GetTransform();
        const Vec3 ahead = at - h.Position();
        const bool facing = ahead.Length() < 1.01f * unit && engine::Dot(ahead, h.Right()) > 0.9f * unit;
        // A head at rest keeps the target of its latest step (an undone step's too): only a
        // step under way heads for it.
        const bool bound = !head->AtRest() && engine::Distance(head->moveTarget, at) < 0.1f * unit;
        swallowing = head->teleporting || facing || bound;
    }
    engine::SceneObject& mask = gate.Child(2);
    if (mask.ActiveSelf() == swallowing) return;
    mask.SetActive(swallowing);
    // Put away unturned: the gate looks the same whichever way a snake last went in.
    if (!swallowing) {
        mask.GetTransform().SetEulerAngles({0, 0, 0});
        return;
    }
    // Every piece comes in the way the head did, through the cell the head came from:
    // the mask reaches past the gate that way, over a piece's front end at the middle.
    Vec3 from = head->GetTransform().Position() - head->moveDirection;
    if (head->teleporting) {
        // Fallen in: the pieces follow from where the first segment lies.
        for (const auto& b : head->bodies)
            if (b) {
                from = b->GetTransform().Position();
                break;
            }
    }
    const Vec3 way = at - from;
    const float degrees = std::atan2(way.y, way.x) * 180.0f / 3.14159265f;
    mask.GetTransform().SetEulerAngles({0, 0, degrees < 0 ? degrees + 360 : degrees});
}

}  // namespace game
