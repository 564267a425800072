#include "engine/data/EngineComponents.h"
#include "engine/data/Register.h"
// TEMPORARY: filled by the render module.
namespace engine {
void RegisterRenderComponents(Registry&) {}
}  // namespace engine
