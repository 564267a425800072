#include "game/flow/GameController.h"

#include "game/snake/PlayerController.h"

namespace game {

namespace {
void Request(engine::Vec3 direction) {
    // A press with no live head (between levels) has nowhere to go.
    if (PlayerController* head = PlayerController::Instance()) head->MoveForwad(direction);
}
}  // namespace

void GameController::OnSceneStart() {
    engine::Ref<GameController> self(this);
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

void GameController::OnUp() { Request(engine::Vec3::Up()); }
void GameController::OnDown() { Request(engine::Vec3::Down()); }
void GameController::OnLeft() { Request(engine::Vec3::Left()); }
void GameController::OnRight() { Request(engine::Vec3::Right()); }

}  // namespace game
