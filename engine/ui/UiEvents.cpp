#include "engine/ui/UiEvents.h"
// TEMPORARY: replaced by the UI module.
namespace engine {
void DispatchPointerPresses(World&) {}
}  // namespace engine
