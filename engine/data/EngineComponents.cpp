/*
 * Fills one registry with the physics, render and interface components, in that order.
 */
#include "engine/data/EngineComponents.h"

namespace engine {

void RegisterEngineComponents(Registry& reg) {
    RegisterPhysicsComponents(reg);
    RegisterRenderComponents(reg);
    RegisterUiComponents(reg);
}

}  // namespace engine
