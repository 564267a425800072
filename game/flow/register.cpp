#include "engine/data/Register.h"
#include "game/flow/GameController.h"
#include "game/flow/RetreatManager.h"
#include "game/register.h"

namespace game {

void RegisterFlow(engine::Registry& reg) {
    reg.Component<GameController>("GameController")
        .Field("upBtn", &GameController::upBtn)
        .Field("downBtn", &GameController::downBtn)
        .Field("leftBtn", &GameController::leftBtn)
        .Field("rightBtn", &GameController::rightBtn)
        .Operation("OnUp", &GameController::OnUp)
        .Operation("OnDown", &GameController::OnDown)
        .Operation("OnLeft", &GameController::OnLeft)
        .Operation("OnRight", &GameController::OnRight);
    reg.Component<RetreatManager>("RetreatManager");
}

}  // namespace game
