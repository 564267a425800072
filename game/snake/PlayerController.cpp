#include "game/snake/PlayerController.h"

#include <iterator>
#include <span>

#include "engine/core/Guides.h"
#include "engine/core/Log.h"
#include "engine/loop/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiEvents.h"
#include "game/flow/GameController.h"
#include "game/flow/RetreatManager.h"
#include "game/frame/GameManager.h"
#include "game/guide/GuideManager.h"
#include "game/objects/PushableObject.h"
#include "game/snake/PlayerBody.h"

namespace game {

using engine::Vec3;

engine::Ref<PlayerController> PlayerController::instance;

namespace {

// A steering key stands for the on-screen pad's button of its direction and obeys the
// same covering: under the store, win or fail panel the pad cannot be pressed, and the
// snake must not move unseen behind it either. A scene without a pad (or without that
// button) leaves the keys free.
bool KeyMayStep(const engine::World& world, Vec3 direction) {
    // The pad is looked up once and kept while it stays live, so a press does not search the scene.
    static engine::Ref<GameController> kept;
    const GameController* pad = kept.Get();
    if (!pad || &pad->GetWorld() != &world || !pad->Object().ActiveInHierarchy()) {
        pad = world.FindComponent<GameController>();
        kept = const_cast<GameController*>(pad);
    }
    if (!pad) return true;
    const engine::Ref<engine::Button>& ref = direction == Vec3::Up()     ? pad->upBtn
                                             : direction == Vec3::Down() ? pad->downBtn
                                             : direction == Vec3::Left() ? pad->leftBtn
                                                                         : pad->rightBtn;
    const engine::Button* button = ref.Get();
    return !button || engine::PointerCouldPress(world, *button);
}

}  // namespace

void PlayerController::CheckInstance() {
    engine::World* world = engine::World::Current();
    instance = world ? world->FindComponent<PlayerController>() : nullptr;
}

void PlayerController::OnCreate() { instance = this; }

void PlayerController::OnSceneStart() {
    renderer = Object().GetComponentInChildren<engine::SpriteRenderer>();
    animationController = Object().GetComponentInChildren<engine::Animator>();
    bodies.clear();
    initiating = true;
    // Under its segments.
    if (auto* r = renderer.Get()) r->sortingOrder = GameManager::PlayerLayer() - 1;
    for (auto& entry : initBodies)
        if (PlayerBody* b = entry.Get()) AddBody(*b);
    for (auto& b : std::vector<engine::Ref<PlayerBody>>(bodies))
        if (b) b->Init();
    if (PlayerBody* first = nextBody.Get())
        GetTransform().SetEulerAngles(GetDirectionEuler(GetTransform().Position() - first->GetTransform().Position()));
    initiating = false;
    moved = false;
    allComplete = true;
    // The covering check looks up the pad and the controls once and keeps them: done here,
    // in the frame that sets the level up, the level's first step does not pay for it.
    KeyMayStep(GetWorld(), Vec3::Right());
}

void PlayerController::AddBody(PlayerBody& body) {
    if (bodies.empty()) {
        nextBody = body;
    } else {
        bodies.back()->nextBody = body;
        body.previousBody = bodies.back();
    }
    body.controller = this;
    bodies.push_back(body);
}

Vec3 PlayerController::GetDirectionEuler(Vec3 direction) {
    const float unit = GameManager::Unit();
    if (direction == Vec3::Up() * unit || direction == Vec3::Up()) return {0, 0, 90};
    if (direction == Vec3::Down() * unit || direction == Vec3::Down()) return {0, 0, -90};
    if (direction == Vec3::Left() * unit || direction == Vec3::Left()) return {0, 0, 180};
    return {0, 0, 0};
}

std::string PlayerController::PositionLine() const {
    return "Position:" + GetTransform().Position().ToString() + "Target:" + moveTarget.ToString();
}

void PlayerController::OnFrame() {
    // For the editor's view only; play never reads it.
    if (engine::Guides* g = GetWorld().DebugGuides()) {
        Vec3 p = GetTransform().Position();
        g->Line(p, p + Vec3::Down(), engine::Color::Red());
    }
    engine::World& world = GetWorld();
    if (teleporting) {
        pending.reset();
        return;
    }
    if (AtRest()) {
        ++restFrames;
        // Checked again now: a panel that came up since the press keeps it from the snake.
        if (pending) {
            const Vec3 d = *pending;
            pending.reset();
            if (KeyMayStep(world, d)) MoveForwad(d);
        }
    } else {
        restFrames = 0;
    }
    // Keys wait longer than the pad: while the snake falls or any segment still follows, a
    // key's press is kept for the rest (a press by button then is let through to MoveForwad).
    bool wait = isFalling;
    for (auto& b : bodies)
        if (b && b->Enabled() && b->Following()) wait = true;
    const engine::Input& in = world.GetInput();
    auto steer = [&](engine::Key key, Vec3 direction) {
        // A key held at rest steps again after a pause, as a keyboard repeats.
        const bool repeat = restFrames == repeatFrames && in.KeyHeld(key);
        if (!(in.KeyDown(key) || repeat) || !KeyMayStep(world, direction)) return;
        if (wait) pending = direction;
        else
            Request(direction);
    };
    steer(engine::Key::W, Vec3::Up());
    steer(engine::Key::A, Vec3::Left());
    steer(engine::Key::S, Vec3::Down());
    steer(engine::Key::D, Vec3::Right());
    // The arrows after the letters, in the same order: with both down in one frame the
    // letter's step starts first and the arrow's press is kept for the step's end.
    steer(engine::Key::Up, Vec3::Up());
    steer(engine::Key::Left, Vec3::Left());
    steer(engine::Key::Down, Vec3::Down());
    steer(engine::Key::Right, Vec3::Right());
}

void PlayerController::Request(Vec3 direction) {
    if (teleporting) return;
    if (moving || !allComplete || isFalling) {
        pending = direction;
        return;
    }
    MoveForwad(direction);
}

PlayerController::SnakePhase PlayerController::Phase() const {
    if (teleporting) return SnakePhase::Teleporting;
    // Each flag holds a different part of the step: allComplete from the press to the
    // end-of-step listeners, moving the head's glide or turn, startMoving the wait for
    // the end-of-step test, following each segment's move (switched off or not).
    if (!allComplete || moving || startMoving) return SnakePhase::Stepping;
    for (auto& b : bodies)
        if (b && b->Following()) return SnakePhase::Stepping;
    return isFalling ? SnakePhase::Falling : SnakePhase::Idle;
}

void PlayerController::MoveForwad(Vec3 direction) {
    const float unit = GameManager::Unit();
    engine::Transform& trs = GetTransform();
    const Vec3 p = trs.Position();
    const Vec3 facing = trs.Right();
    // Written before any check, so a refused request still describes itself here;
    // but not over a step under way, whose segments, pushed box and end-of-step
    // hint still read these (a press during a step would bend them off course).
    if (allComplete) {
        moveDirection = direction * unit;
        moveTarget = p + moveDirection;
    }

    // Not AtRest: a press (by button) while segments still follow is let through.
    if (moving || !allComplete || isFalling) return;
    if (-engine::Dot(direction, facing) >= unit) return;
    // A wall ahead refuses the step; else what lies ahead may be a box to push, and the
    // food check reads the food near the target. All ask the world as it stands, and
    // nothing on the food layers changes before the food check: they share one sync.
    engine::Ray ahead[2 + foodRayCount] = {{p.x, p.y, direction.x, direction.y, unit, wallMask},
                                           {p.x, p.y, direction.x, direction.y, unit, pushMask}};
    FoodRays(p, direction, std::span(ahead).subspan<2, foodRayCount>());
    engine::RayHit found[std::size(ahead)];
    GetWorld().GetPhysics().RayCasts(ahead, found);
    if (found[0]) return;

    if (const engine::RayHit& hit = found[1]) {
        engine::SceneObject* hitObject = hit.object.Get();
        PushableObject* box = hitObject ? hitObject->GetComponent<PushableObject>() : nullptr;
        // Something on a push layer without a box component cannot be pushed either.
        if (!box) return;
        pushObject = box;
        box->CheckAround();
        if (!box->CheckPushable(direction)) {
            pushObject = nullptr;
            return;
        }
        engine::Ref<PlayerController> self(this);
        engine::Ref<PushableObject> pushed(box);
        moveEvents.Add([self, pushed] {
            if (self && pushed) {
                engine::Transform& t = pushed->GetTransform();
                t.SetPosition(t.Position() + self->velocityInMoving);
            }
        });
        allCompleteEvent.Add([self, pushed] {
            if (pushed) pushed->UnitifyPosition();
            if (self) self->pushObject = nullptr;
        });
    }

    allComplete = false;
    moving = true;
    if (GuideManager* guide = GuideManager::Instance()) guide->DestroySign();
    BackupStep(found[2 + foodRayCount - 1]);
    if (engine::RayHit food = DetectFood(std::span<const engine::RayHit>(found).subspan<2, foodRayCount>())) {
        if (auto* anim = animationController.Get()) anim->SetTrigger("Eat");
        Eat();
        if (engine::SceneObject* f = food.object.Get()) GetWorld().Destroy(*f);
    }

    const Vec3 e = trs.Position();
    if (engine::Dot(direction, facing) >= unit) {
        StartTask(MoveTo({p.x + direction.x * unit, p.y + direction.y * unit, p.z + direction.z * unit}));
    } else {
        Rotate(direction);
    }
    if (PlayerBody* first = nextBody.Get(); first && !eatFlag) first->Follow(e);
    if (!moved) {
        moved = true;
        if (GameManager* gm = GameManager::Instance()) gm->HideHint();
    }
    startMoving = true;
    if (GuideManager* guide = GuideManager::Instance(); guide && guide->Recording) guide->RecordStep(direction);
    engine::Ref<PlayerController> self(this);
    allCompleteEvent.Add([self] {
        if (self) self->StepEnd();
    });
}

void PlayerController::StepEnd() {
    if (engine::LogListening()) engine::Log(PositionLine());
    engine::Log("in all complete Callback");
    if (GuideManager* guide = GuideManager::Instance()) guide->GetNextStep(moveDirection);
    SetIsFalling(true);
    allComplete = true;
    if (engine::LogListening()) engine::Log(PositionLine());
    engine::Log("end of all complete callback");
}

void PlayerController::BackupStep() { BackupStep(RetreatStep::FoodAhead(*this)); }

void PlayerController::BackupStep(const engine::RayHit& food) {
    // The record holds the chain and every piece's values, not a copy of the level: the
    // corner pieces need not be hidden while it is taken, and it keeps initBodies as it
    // stood before the step.
    if (RetreatManager* retreat = RetreatManager::Instance()) retreat->RecordStep(food);
    initBodies = bodies;
    instance = this;
}

void PlayerController::ComeToRest() {
    isFalling = false;
    moving = false;
    velocityInMoving = Vec3::Zero();
    eatFlag = false;
    moveCompleteEvents.RemoveAll();
    startMoving = false;
    allCompleteEvent.RemoveAll();
    teleportTask.Reset();
    allowContinueTask = false;
    initiating = false;
    pushObject = nullptr;
    moveEvents.RemoveAll();
    teleporting = false;
    moved = false;
    allComplete = true;
    pending.reset();
    restFrames = 0;
}

void PlayerController::SetCornerVisible(bool state) {
    for (auto& b : bodies)
        if (b)
            if (engine::SceneObject* corner = b->cornerObject.Get()) corner->SetActive(state);
}

void PlayerController::SetIsFalling(bool value) {
    if (engine::LogListening()) engine::Log(PositionLine());
    engine::Log("start Unitfy");
    UnitifyPosition();
    if (engine::LogListening()) engine::Log(PositionLine());
    engine::Log("end Unitify");
    for (auto& b : std::vector<engine::Ref<PlayerBody>>(bodies))
        if (b) b->UnitifyPosition();
    isFalling = value;
}

}  // namespace game
