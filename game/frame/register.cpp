/*
 * Registers GameManager's hint button and its operations by name. StartGame and ReloadGamePlay are
 * static, so they go in as plain function pointers, while the other operations are member function
 * pointers.
 */
#include "engine/data/Register.h"
#include "game/frame/GameManager.h"
#include "game/register.h"

namespace game {

void RegisterFrame(engine::Registry& reg) {
    reg.Component<GameManager>("GameManager")
        .Field("hintButton", &GameManager::hintButton)
        .Operation("ShowHint", &GameManager::ShowHint)
        .Operation("HideHint", &GameManager::HideHint)
        .Operation("ToMenu", &GameManager::ToMenu)
        .Operation("StartGuiding", &GameManager::StartGuiding)
        .Operation("StartGame", &GameManager::StartGame)
        .Operation("ReloadGamePlay", &GameManager::ReloadGamePlay);
}

}  // namespace game
