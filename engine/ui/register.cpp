#include "engine/data/EngineComponents.h"
#include "engine/data/Register.h"
// TEMPORARY: filled by the ui module.
namespace engine {
void RegisterUiComponents(Registry&) {}
}  // namespace engine
