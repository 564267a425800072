#include "engine/data/EngineComponents.h"
#include "engine/data/Register.h"
// TEMPORARY: filled by the physics module.
namespace engine {
void RegisterPhysicsComponents(Registry&) {}
}  // namespace engine
