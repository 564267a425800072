/*
 * Pairs text names with the members of three flow components, so that each is reachable through
 * the registry by name. For every component the chain gives its own name first, then fields and
 * operations as a string beside a member pointer. The compiler checks only the pointer, so a
 * mistyped string still builds.
 */
#include "engine/data/Register.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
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
    reg.Component<RetreatManager>("RetreatManager").Operation("Retreat", &RetreatManager::Retreat);
    // The odd spellings "wined" and "RewardPanel" repeat the member names exactly. Renaming a
    // member breaks the pointer at compile time, but leaves its string as it was.
    reg.Component<LevelManager>("LevelManager")
        .Field("levels", &LevelManager::levels)
        .Field("currentLevel", &LevelManager::currentLevel)
        .Field("reachedLevel", &LevelManager::reachedLevel)
        .Field("winPanel", &LevelManager::winPanel)
        .Field("RewardPanel", &LevelManager::RewardPanel)
        .Field("failPanel", &LevelManager::failPanel)
        .Field("levelText", &LevelManager::levelText)
        .Field("wined", &LevelManager::wined)
        .Field("closingMessage", &LevelManager::closingMessage)
        .Operation("Load", &LevelManager::Load)
        .Operation("LoadMaxLevel", &LevelManager::LoadMaxLevel)
        .Operation("Retry", &LevelManager::Retry)
        .Operation("RetreatFromFail", &LevelManager::RetreatFromFail);
}

}  // namespace game
