#include "game/register.h"

#include "engine/data/EngineComponents.h"

namespace game {

void RegisterAll(engine::Registry& reg) {
    engine::RegisterEngineComponents(reg);
    RegisterFrame(reg);
}

}  // namespace game
