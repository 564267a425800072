// The head's glide and turn, the end of a step, snapping, and eating.

#include <iterator>

#include "engine/core/Log.h"
#include "engine/loop/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/frame/GameManager.h"
#include "game/objects/PushableObject.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"

namespace game {

using engine::Vec3;

// Each pass advances by at most speed * 0.00001, so at the default 5000 a stretch of 0.6 takes
// twelve passes of 0.05. The first pass comes before any wait.
engine::FrameTask PlayerController::MoveTo(Vec3 target) {
    engine::Transform& trs = GetTransform();
    for (;;) {
        // A fixed advance per frame, not per second: the segments count on it.
        Vec3 n = engine::MoveToward(trs.Position(), target, speed * 0.00001f);
        velocityInMoving = n - trs.Position();
        trs.SetPosition(trs.Position() + velocityInMoving);
        // Runs after velocityInMoving is written, because the listener MoveForwad adds for a
        // pushed box shifts it by exactly that amount. The closing jump to target never reaches
        // the box, which is snapped by an end-of-step listener instead.
        moveEvents.Invoke();
        if (engine::Distance(trs.Position(), target) < 0.01f) {
            // The final jump stays out of velocityInMoving: it is no regular advance.
            trs.SetPosition(target);
            if (engine::LogListening())
                engine::Log("Position:" + trs.Position().ToString() + "Target:" + target.ToString());
            moving = false;
            MoveComplete();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

// Facing right and asked for up, ds is 1 and the angle 90. Swinging the head's centre around local
// (-0.3, 0.3) carries it from (0, 0) to (0, 0.6), so the turn is also the move into the side cell.
void PlayerController::Rotate(Vec3 direction) {
    const float unit = GameManager::Unit();
    engine::Transform& trs = GetTransform();
    const Vec3 facing = trs.Right();
    const Vec3 side = trs.Up();
    if (engine::Dot(direction, facing) >= unit) return;
    const float ds = engine::Dot(direction, side);
    float angle = 0;
    if (-ds >= unit) angle = -90;
    else if (ds >= unit)
        angle = 90;
    // Half a cell, fixed: the rear corner of the head's cell on the side of the turn.
    Vec3 pivot = trs.TransformPoint(ds > unit ? Vec3(-0.3f, 0.3f, 0) : Vec3(-0.3f, -0.3f, 0));
    StartTask(RotateTask(pivot, angle));
}

// Eases by taking a growing share of what is left: progress runs 0.1, 0.19, 0.271. A turn of 90
// degrees thus goes 9 first, then 0.19 of the remaining 81. The caller keeps progress between
// frames.
void PlayerController::TurnStep(Vec3 pivot, float angle, Vec3 destinyAngle, float& progress) {
    engine::Transform& trs = GetTransform();
    progress = progress + (1 - progress) * 0.1f;
    // A turn never invokes moveEvents, so the box is moved here, with the same easing, towards the
    // cell beyond the head's target.
    if (PushableObject* box = pushObject.Get()) {
        engine::Transform& b = box->GetTransform();
        Vec3 bp = b.Position();
        b.SetPosition(bp + progress * ((moveTarget + moveDirection) - bp));
    }
    const float z = trs.EulerAngles().z;
    // Read-back angles lie in [0, 360): a clockwise turn out of 0 aims at 270.
    float a = (z == 0 && angle + z < 0) ? destinyAngle.z - (z + 360) : destinyAngle.z - z;
    trs.RotateAround(pivot, Vec3(0, 0, 1), progress * a);
}

// The goal is kept non-negative to be comparable with read-back angles: from 0, a turn of -90 aims
// at 270.
engine::FrameTask PlayerController::RotateTask(Vec3 pivot, float angle) {
    engine::Transform& trs = GetTransform();
    float progress = 0;
    Vec3 e = trs.EulerAngles();
    Vec3 destinyAngle = angle + e.z >= 0 ? Vec3(e.x, e.y, e.z + angle) : Vec3(e.x, e.y, e.z + angle + 360);
    TurnStep(pivot, angle, destinyAngle, progress);
    co_await engine::NextFrame();
    for (;;) {
        if (engine::Distance(destinyAngle, trs.EulerAngles()) <= 0.01f) {
            // 270 plus 90 gives 360, which is stored as 0.
            if (destinyAngle.z == 360) destinyAngle = Vec3(0, 0, 0);
            trs.SetEulerAngles(destinyAngle);
            UnitifyPosition();
            if (PushableObject* box = pushObject.Get()) box->UnitifyPosition();
            moving = false;
            MoveComplete();
            co_return;
        }
        TurnStep(pivot, angle, destinyAngle, progress);
        co_await engine::NextFrame();
    }
}

// Clearing the flag fires the completion listeners even if it was already clear. The glide and
// turn write the field directly and call MoveComplete themselves, so they run once.
void PlayerController::SetMoving(bool value) {
    moving = value;
    if (!value) MoveComplete();
}

void PlayerController::MoveComplete() {
    moveCompleteEvents.Invoke();
    if (engine::LogListening())
        engine::Log("Position:" + (GetTransform().Position() * 100000).ToString() +
                    "Target:" + (moveTarget * 100000).ToString());
    engine::Log("HeadMoveComplete");
    // Listeners last for one move; left in place, those added by Eat would fire again on later
    // steps.
    moveCompleteEvents.RemoveAll();
}

// The step ends here, not when the head arrives: no segment may still be following and the head
// must have stopped. startMoving is cleared first, so the end runs once per step.
void PlayerController::OnPhysicsStep() {
    Fall();
    if (!startMoving) return;
    for (auto& b : bodies)
        if (b && b->Following()) return;
    if (moving) return;
    startMoving = false;
    AllComplete();
}

void PlayerController::AllComplete() {
    if (engine::LogListening()) engine::Log(PositionLine());
    engine::Log("AllComplete1");
    allCompleteEvent.Invoke();
    if (engine::LogListening()) engine::Log(PositionLine());
    engine::Log("AllComplete2");
    // With allowContinueTask set, both lists survive. Otherwise they are emptied, or an old box
    // would be dragged along by the next glide.
    if (!allowContinueTask) {
        moveEvents.RemoveAll();
        allCompleteEvent.RemoveAll();
    }
}

void PlayerController::UnitifyPosition() {
    engine::Transform& trs = GetTransform();
    Vec3 s = GameManager::UnitifyPosition(trs.Position());
    float d = engine::Distance(trs.Position(), s);
    if (engine::LogListening()) engine::Log("Distance:" + engine::FormatFloat(d));
    engine::Log("Unitify distance");
    // A head more than half a unit from its snapped place stays where it is.
    if (d <= 0.5f * GameManager::Unit()) trs.SetPosition(s);
}

void PlayerController::UnifyAll() {
    UnitifyPosition();
    // Walks a copy, so a change to bodies during the loop cannot break it.
    for (auto& b : std::vector<engine::Ref<PlayerBody>>(bodies))
        if (b) b->UnitifyPosition();
}

// moveTarget must already hold this step's target. The slot order is what DetectFood relies on:
// four neighbours first, the ray ahead last.
void PlayerController::FoodRays(Vec3 from, Vec3 direction, std::span<engine::Ray, foodRayCount> rays) const {
    // The food around the target only changes the head's look; the food ahead is what
    // the step eats.
    const float unit = GameManager::Unit();
    const Vec3 t = moveTarget;
    rays[0] = {t.x, t.y, 0, 1, unit, foodMask};
    rays[1] = {t.x, t.y, 0, -1, unit, foodMask};
    rays[2] = {t.x, t.y, -1, 0, unit, foodMask};
    rays[3] = {t.x, t.y, 1, 0, unit, foodMask};
    rays[4] = {from.x, from.y, direction.x, direction.y, unit, foodMask};
}

engine::RayHit PlayerController::DetectFood(std::span<const engine::RayHit, foodRayCount> hits) {
    const bool ready = hits[0] || hits[1] || hits[2] || hits[3];
    if (auto* anim = animationController.Get()) anim->SetBool("ReadyToEat", ready);
    return hits[4];
}

void PlayerController::Eat() {
    // While this is set, MoveForwad does not tell the old first segment to follow: the chain stays
    // put and the new segment fills the gap. It is set before AddBody, which clears it again when
    // growth fails so the chain follows as usual.
    eatFlag = true;
    engine::Ref<PlayerController> self(this);
    moveCompleteEvents.Add([self] {
        if (!self) return;
        self->eatFlag = false;
        if (auto* anim = self->animationController.Get()) anim->SetBool("ReadyToEat", false);
    });
    AddBody();
}

// Must run before the head starts moving, since the new segment takes the head's current position
// and rotation.
void PlayerController::AddBody() {
    engine::Transform& trs = GetTransform();
    if (!bodyTemplate) {
        // A level without a segment template cannot grow; the step goes on unchanged.
        engine::Log("PlayerController: no bodyTemplate on \"" + Object().Path() + "\"");
        eatFlag = false;
        return;
    }
    engine::SceneObject& made = GetWorld().Instantiate(bodyTemplate, nullptr, trs.Position(), engine::Quat::Identity());
    PlayerBody* n = made.GetComponent<PlayerBody>();
    if (!n) {
        engine::Log("PlayerController: bodyTemplate has no PlayerBody");
        GetWorld().Destroy(made);
        eatFlag = false;
        return;
    }
    n->controller = this;
    n->nextBody = nextBody;
    // Reads the old first segment, so it has to precede the reassignment of nextBody.
    if (PlayerBody* old = nextBody.Get()) old->previousBody = n;
    nextBody = n;
    made.GetTransform().SetPosition(trs.Position());
    made.GetTransform().SetRotation(trs.Rotation());
    made.GetTransform().SetParent(trs.Parent());
    // bodies runs from head to tail like the nextBody links: A, B becomes N, A, B. Init comes
    // last, once links, pose and parent are set.
    bodies.insert(bodies.begin(), engine::Ref<PlayerBody>(n));
    n->Init();
}

}  // namespace game
