#pragma once
// User-interface events of a frame: pointer presses reach the control under them.
namespace engine {
class World;
/// Sends this frame's pointer presses to the topmost enabled button under each.
void DispatchPointerPresses(World& world);
}  // namespace engine
