/*
 * Passes a press of the start control on to GameManager.
 */
#include "game/menus/StartButton.h"

#include "game/frame/GameManager.h"

namespace game {

void StartButton::OnClick() { GameManager::StartGame(); }

}  // namespace game
