// Leaving through the gate: once the head is in the gate's trigger, the snake is
// pulled in one segment per chain step, using the segments' ordinary following and
// the ordinary end-of-step test, and the level is won.
#include <cstddef>

#include "engine/physics/Physics.h"
#include "engine/render/Sprites.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/flow/LevelManager.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"

namespace game {

namespace {

// The gate is known by its tag alone.
constexpr const char* kGateTag = "WarmHole";

// More frames than this waiting for one segment and the level is won anyway: a
// segment that never finishes its pass must not keep the player from the win.
constexpr int kSlowPassFrames = 60;

// A level played on its own (the author tools) has no level manager: the snake
// then just goes through the gate.
void WinOnce() {
    if (LevelManager* lm = LevelManager::Instance(); lm && !lm->wined) lm->Win();
}

}  // namespace

void PlayerController::OnTriggerEnter(const engine::Contact& contact) {
    engine::SceneObject* other = contact.otherObject.Get();
    if (!other || other->Tag() != kGateTag || teleportTask) return;
    if (!allComplete) {
        // Entered during a step: the step ends first (its listeners were added
        // before this one), so the guide, the fall and allComplete are settled.
        engine::Ref<PlayerController> self(this);
        allCompleteEvent.Add([self] {
            // Entering twice in one step must not pull the snake in twice.
            if (self && !self->teleportTask) self->StartTeleport();
        });
        return;
    }
    // Fallen into the gate, or standing in it: onto the grid, then in.
    UnifyAll();
    StartTeleport();
}

void PlayerController::StartTeleport() {
    engine::TaskHandle handle = StartTask(Teleport());
    // A snake without segments is through before StartTask returns, and the task has
    // cleared teleportTask itself; an ended task must not read as a teleport under way.
    if (handle.Running()) teleportTask = handle;
}

engine::FrameTask PlayerController::Teleport() {
    // The fall ends without a snap: the head is already in the gate's cell.
    isFalling = false;
    teleporting = true;
    engine::Vec3 t = GetTransform().Position();
    allComplete = false;
    // Keeps the teleport listener on allCompleteEvent from one chain step to the next.
    allowContinueTask = true;
    if (engine::SpriteRenderer* r = renderer.Get()) r->SetEnabled(false);

    engine::Ref<PlayerController> self(this);
    for (std::size_t place = 0; place < bodies.size(); ++place) {
        engine::Ref<PlayerBody> currentBody = bodies[place];
        if (!currentBody) continue;
        // A chain step without a head move: the end-of-step test sees startMoving and
        // waits for the segments alone.
        startMoving = true;
        allCompleteEvent.RemoveAll();
        allCompleteEvent.Add([self] {
            if (self) self->allComplete = true;
        });
        currentBody->Follow(t);
        int passedTime = 0;
        while (!allComplete) {
            ++passedTime;
            if (passedTime > kSlowPassFrames) WinOnce();
            co_await engine::NextFrame();
        }
        allComplete = false;
        if (PlayerBody* s = currentBody.Get()) {
            if (engine::SpriteRenderer* r = s->renderer.Get()) r->SetEnabled(false);
            s->teleportComplete = true;
            // The gate's cell again: where this segment ended its pass.
            t = s->GetTransform().Position();
        }
    }
    teleportTask.Reset();
    allowContinueTask = false;
    WinOnce();
    // teleporting stays set: this head is done with play until its level goes.
}

}  // namespace game
