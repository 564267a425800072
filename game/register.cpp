/*
 * Passes one registry through the engine's registration, then the game's.
 */
#include "game/register.h"

#include "engine/data/EngineComponents.h"
#include "game/level/LevelSlot.h"

namespace game {

void RegisterAll(engine::Registry& reg) {
    engine::RegisterEngineComponents(reg);
    RegisterFrame(reg);
    RegisterSnake(reg);
    RegisterObjects(reg);
    RegisterFlow(reg);
    RegisterGuide(reg);
    RegisterStore(reg);
    // Not declared in game/register.h, so this call needs the LevelSlot.h include.
    RegisterLevelSlots(reg);
    RegisterMenus(reg);
}

}  // namespace game
