#include "game/snake/PlayerBody.h"

#include <cassert>

#include "engine/core/Log.h"
#include "engine/loop/World.h"
#include "engine/scene/Transform.h"
#include "game/frame/GameManager.h"
#include "game/snake/PlayerController.h"

namespace game {

using engine::Vec3;

void PlayerBody::Init() {
    headTrs = Object().ChildCount() > 0 ? &Object().Child(0) : nullptr;
    collider = GetComponent<engine::BoxCollider>();
    // Set-up fills the renderer reference and a copy carries it: a segment that has it
    // already was set up before, in the level it was copied from.
    const bool setUpBefore = static_cast<bool>(renderer);
    renderer = Object().GetComponentInChildren<engine::SpriteRenderer>();
    if (auto* r = renderer.Get()) r->sortingOrder = GameManager::PlayerLayer();
    InitIMG(setUpBefore);
    InitPos();
}

void PlayerBody::InitIMG(bool setUpBefore) {
    PlayerController* head = controller.Get();
    PlayerBody* p = previousBody ? previousBody.Get() : nextBody.Get();
    // At set-up the first segment takes the opposite of the parity the second had before
    // set-up. In a snake set up before, the second holds the stripe set-up gave it (forced
    // when it is the next-to-last), not that parity: the first keeps the stripe it came with.
    const bool keep = setUpBefore && !previousBody && head && head->initiating;
    if (!keep) bodyNo = (p && p->bodyNo == 0) ? 1 : 0;
    if (!head) return;
    const auto& laidOut = head->initBodies;
    // A laid-out snake has at least two segments; a shorter one just gets no forced parity or tail.
    if (laidOut.size() >= 2 && laidOut[laidOut.size() - 2].Get() == this) bodyNo = 1;
    engine::SpriteRenderer* r = renderer.Get();
    if (r) r->sprite = bodyNo != 0 ? head->oddBodyImgNormal : head->evenBodyImgNormal;
    if (!laidOut.empty() && laidOut.back().Get() == this) {
        if (r) r->sprite = head->tailImgNormal;
        turnImg = head->tailImgTurn;
    }
}

void PlayerBody::InitPos() {
    // A first segment whose head is gone has nothing ahead to face or bend toward:
    // it stays as it lies.
    if (!previousBody.Get() && !controller.Get()) return;
    engine::Transform& trs = GetTransform();
    Vec3 d = GetPreviousDirection();
    engine::Transform& ahead = GetPreviousTransform();
    if (!nextBody) {
        trs.SetEulerAngles(GetDirectionEuler(ahead.Position() - trs.Position()));
        return;
    }
    trs.SetEulerAngles(GetDirectionEuler(trs.Position() - nextBody->GetTransform().Position()));
    if (controller && controller->initiating) d = ahead.Position() - trs.Position();
    if (engine::Dot(d, trs.Right()) < 0.001f) {
        // Made while the segment still faces away from the one behind: that is
        // the incoming side of the bend the piece is drawn from. A segment copied with
        // its level brings its piece along: that one is placed again, not doubled.
        engine::SceneObject* piece = CarriedCorner();
        if (piece) DressCorner(*piece, d, trs.Position());
        else
            piece = CreateCorner(d, trs.Position());
        trs.SetEulerAngles(GetDirectionEuler(d));
        if (piece) piece->GetTransform().SetParent(&trs);
        inTurn = true;
    }
}

Vec3 PlayerBody::GetDirectionEuler(Vec3 direction) { return PlayerController::GetDirectionEuler(direction); }

void PlayerBody::LookAtPrevious() {
    if (!previousBody.Get() && !controller.Get()) return;  // nothing ahead to look at
    engine::Transform& trs = GetTransform();
    trs.SetEulerAngles(GetDirectionEuler(GetPreviousTarget() - trs.Position()));
}

void PlayerBody::UnitifyPosition() {
    engine::Transform& trs = GetTransform();
    Vec3 s = GameManager::UnitifyPosition(trs.Position());
    if (engine::Distance(trs.Position(), s) <= 0.5f * GameManager::Unit()) trs.SetPosition(s);
}

Vec3 PlayerBody::GetPreviousDirection() const {
    const PlayerBody* ahead = previousBody.Get();
    return ahead ? ahead->moveDirection : controller->moveDirection;
}

engine::Transform& PlayerBody::GetPreviousTransform() const {
    PlayerBody* ahead = previousBody.Get();
    return ahead ? ahead->GetTransform() : controller->GetTransform();
}

Vec3 PlayerBody::GetPreviousTarget() const {
    const PlayerBody* ahead = previousBody.Get();
    return ahead ? ahead->moveTarget : controller->moveTarget;
}

Vec3 PlayerBody::GetPreviousVelocity() const {
    // Read during a move only, and only the head hands moves down the chain.
    const PlayerBody* ahead = previousBody.Get();
    assert(ahead || controller.Get());
    return ahead ? ahead->velocityInMoving : controller->velocityInMoving;
}

void PlayerBody::ResetPreviousVelocity() {
    if (previousBody) previousBody->velocityInMoving = Vec3::Zero();
    else
        controller->velocityInMoving = Vec3::Zero();
}

bool PlayerBody::IsFinish() const { return previousBody ? !previousBody->following : !controller->moving; }

void PlayerBody::SetFollowing(bool value) {
    if (value) {
        following = true;
        return;
    }
    following = false;
    sorted = false;
    FollowCompleteCallBack();
    // A listener may have started another step of this segment; the step that ends here still ends.
    following = false;
}

void PlayerBody::FollowCompleteCallBack() {
    if (engine::LogListening()) engine::Log(Object().Name() + "move complete");
    followCompleteEvents.Invoke();
    followCompleteEvents.RemoveAll();
}

void PlayerBody::Follow(Vec3 target) {
    PlayerBody* segment = this;
    while (segment && !segment->following) {
        const Vec3 old = segment->GetTransform().Position();
        segment->moveTarget = target;
        segment->moveDirection = target - old;
        segment->following = true;
        if (engine::LogListening()) engine::Log(segment->Object().Name() + "start moving");
        // Its first step runs now, so the segment behind sees this one's new moveDirection.
        segment->MoveAction(segment->moveDirection);
        segment = segment->nextBody.Get();
        target = old;
    }
}

}  // namespace game
