#include "game/objects/PushableObject.h"

#include <cmath>
#include <iterator>

#include "engine/loop/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "game/frame/GameManager.h"
#include "game/snake/PlayerController.h"

namespace game {

using engine::Vec3;

namespace {

bool Under(const engine::SceneObject& obj, const engine::SceneObject& ancestor) {
    for (const engine::SceneObject* o = obj.Parent(); o; o = o->Parent())
        if (o == &ancestor) return true;
    return false;
}

}  // namespace

void PushableObject::CheckAround() {
    PlayerController* head = PlayerController::Instance();
    if (!head) {
        up = down = left = right = {};
        return;
    }
    // The box's own layer leaves the floor layers only, so a box does not see
    // its neighbour of the same layer unless the scene also makes that a wall.
    std::uint32_t floors = head->floorMask.Bits() & ~(1u << static_cast<unsigned>(Object().Layer()));
    engine::LayerSet mask(head->wallMask.Bits() | floors);
    const Vec3 p = GetTransform().Position();
    const engine::Ray rays[] = {
        {p.x, p.y, 0, 1, 1.0f, mask},
        {p.x, p.y, 0, -1, 1.0f, mask},
        {p.x, p.y, -1, 0, 1.0f, mask},
        {p.x, p.y, 1, 0, 1.0f, mask},
    };
    engine::RayHit hits[std::size(rays)];
    GetWorld().GetPhysics().RayCasts(rays, hits);
    up = hits[0].object;
    down = hits[1].object;
    left = hits[2].object;
    right = hits[3].object;
}

bool PushableObject::CheckPushable(Vec3 pushDir) const {
    if (pushDir == Vec3::Up()) return !up;
    if (pushDir == Vec3::Down()) return !down;
    if (pushDir == Vec3::Left()) return !left;
    if (pushDir == Vec3::Right()) return !right;
    return true;
}

float PushableObject::SnapCoordinate(float c) {
    if (c == 0.0f) return 0.0f;
    const float unit = GameManager::Unit();
    float a = std::fabs(c);
    float r = std::fmod(a, unit);
    // Formed as a count of units times Unit, which can differ from Unitify in the
    // last bit; laid-out levels were snapped this way.
    long q = std::lround((a - r) / unit);
    long n = r > unit / 2 ? q + 1 : q;
    if (n == 0) return 0.0f;
    float v = static_cast<float>(n) * unit;
    return c < 0 ? -v : v;
}

void PushableObject::UnitifyPosition() {
    Vec3 p = GetTransform().Position();
    GetTransform().SetPosition({SnapCoordinate(p.x), SnapCoordinate(p.y), SnapCoordinate(p.z)});
}

void PushableObject::OnSceneStart() {
    CheckAround();
    // A copy brought back by an undo keeps falling only if its original still was.
    if (started) return;
    started = true;
    falling = true;
}

void PushableObject::OnPhysicsStep() {
    if (!falling) return;
    // Constant speed, like the snake's fall: no acceleration.
    engine::Transform& t = GetTransform();
    t.SetPosition(t.Position() + GetWorld().Gravity() * GetWorld().PhysicsStepLength());
}

void PushableObject::OnContactBegin(const engine::Contact& contact) { LandingTest(contact); }

void PushableObject::OnContactStay(const engine::Contact& contact) { LandingTest(contact); }

void PushableObject::LandingTest(const engine::Contact& contact) {
    if (!falling) return;
    PlayerController* head = PlayerController::Instance();
    if (!head || !head->floorMask.Contains(contact.otherLayer)) return;
    Vec3 u = (contact.otherPosition - GetTransform().Position()).Normalized();
    // A floor touched at the side does not stop the box.
    if (engine::Dot(u, Vec3(0, -1, 0)) > 0.9f) {
        const Vec3 sankFrom = GetTransform().Position();
        falling = false;
        UnitifyPosition();
        // A box lands on another box a step late (their colliders leave a gap, and
        // the lower one's snap comes after both moved), by then deeper than half a
        // cell: the nearest cell would be the lower box's own. It rests on top.
        engine::Transform& t = GetTransform();
        const float onTop = SnapCoordinate(SnapCoordinate(contact.otherPosition.y) + GameManager::Unit());
        if (t.Position().y < onTop) t.SetPosition({t.Position().x, onTop, t.Position().z});
        LandStackAbove(sankFrom);
    }
}

void PushableObject::LandStackAbove(Vec3 sankFrom) {
    // Boxes stacked at the start sink together, one cell apart. Left to their contacts,
    // each would land a step after the one under it, a step deeper below its own cell:
    // from the fourth box up that is past the lower box's centre, where the contact
    // reads as a side and the box sinks on into the cell below. So the box right on top
    // lands with this one, on the cell above it, and so on up the stack.
    engine::SceneObject* level = Object().Parent();
    if (!level) return;
    const float unit = GameManager::Unit();
    const Vec3 rest = GetTransform().Position();
    // The world's list of boxes is kept between hierarchy changes and holds the active
    // ones in hierarchy order, the order of a walk of the level: a level holds hundreds
    // of blocks and a handful of boxes.
    for (PushableObject* box : GetWorld().FindComponents<PushableObject>()) {
        if (box == this || !box->falling || !Under(box->Object(), *level)) continue;
        const Vec3 p = box->GetTransform().Position();
        if (std::fabs(p.x - sankFrom.x) > unit / 4 || std::fabs(p.y - sankFrom.y - unit) > unit / 4) continue;
        box->falling = false;
        box->GetTransform().SetPosition({SnapCoordinate(p.x), SnapCoordinate(rest.y + unit), SnapCoordinate(p.z)});
        box->LandStackAbove(p);
    }
}

}  // namespace game
