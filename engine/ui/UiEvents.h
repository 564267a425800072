#pragma once
// User-interface events of a frame: pointer presses reach the control under them.
namespace engine {
class World;
class UiElement;
/// Sends this frame's pointer presses to the topmost enabled button under each.
void DispatchPointerPresses(World& world);
/// What a press at reference pixels (x, y) stops at: the topmost active, enabled, interactable
/// button there, or an element above it that blocks presses; nullptr for none. Valid this frame.
UiElement* PressTarget(const World& world, float x, float y);
}  // namespace engine
