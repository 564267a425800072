/*
 * Turns button clicks and swipes into direction requests on the current snake head. OnSceneStart
 * hooks the four buttons to OnUp, OnDown, OnLeft and OnRight. OnFrame reads the touches and calls
 * the same four methods, so both inputs end in one Request.
 */
#include "game/flow/GameController.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/loop/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiEvents.h"
#include "game/frame/GameManager.h"
#include "game/snake/PlayerController.h"

namespace game {

namespace {
void Request(engine::Vec3 direction) {
    // A press with no live head (between levels) has nowhere to go.
    if (PlayerController* head = PlayerController::Instance()) head->Request(direction);
}
}  // namespace

void GameController::OnSceneStart() {
    engine::Ref<GameController> self(this);
    // The click handler copies self and op because it outlives this function; if self no longer
    // resolves, the click does nothing.
    auto hook = [&self](const engine::Ref<engine::Button>& button, void (GameController::*op)()) {
        if (engine::Button* b = button.Get()) {
            b->onClick.Add([self, op] {
                if (GameController* c = self.Get()) (c->*op)();
            });
        }
    };
    hook(upBtn, &GameController::OnUp);
    hook(downBtn, &GameController::OnDown);
    hook(leftBtn, &GameController::OnLeft);
    hook(rightBtn, &GameController::OnRight);
}

void GameController::OnFrame() {
    engine::World& world = GetWorld();
    const engine::Camera* camera = engine::Camera::Main(world);
    // The negated test refuses a NaN size as well as zero and below, before cell divides by it.
    if (!camera || !(camera->orthographicSize > 0)) return;
    // The 1080 reference rows show the camera's whole height.
    const float cell = GameManager::Unit() * 1080.0f / (2 * camera->orthographicSize);
    for (engine::Touch& t : world.GetInput().Touches()) {
        const float dx = t.x - t.startX, dy = t.y - t.startY;  // reference y grows downward
        if (t.used || std::max(std::fabs(dx), std::fabs(dy)) < cell / 3) continue;
        // Marked before the checks below, so a refused swipe is not tried again in later frames.
        t.used = true;
        // A finger that went down on a control pressed it; its travel is not a second request.
        if (engine::PressTarget(world, t.startX, t.startY)) continue;
        // A tie counts as across: dx 40, dy -40 goes right, while dx 10, dy -50 goes up.
        const bool across = std::fabs(dx) >= std::fabs(dy);
        const engine::Ref<engine::Button>& button = across ? (dx > 0 ? rightBtn : leftBtn) : (dy > 0 ? downBtn : upBtn);
        void (GameController::*op)() = across ? (dx > 0 ? &GameController::OnRight : &GameController::OnLeft)
                                              : (dy > 0 ? &GameController::OnDown : &GameController::OnUp);
        if (const engine::Button* b = button.Get(); b && engine::PointerCouldPress(world, *b)) (this->*op)();
    }
}

void GameController::OnUp() { Request(engine::Vec3::Up()); }
void GameController::OnDown() { Request(engine::Vec3::Down()); }
void GameController::OnLeft() { Request(engine::Vec3::Left()); }
void GameController::OnRight() { Request(engine::Vec3::Right()); }

}  // namespace game
