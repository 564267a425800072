#pragma once
// User-interface events of a frame: pointer presses reach the control under them.
namespace engine {
class World;
class UiElement;
class Button;
/// Sends this frame's pointer presses to the topmost enabled button under each.
void DispatchPointerPresses(World& world);
/// What a press at reference pixels (x, y) stops at: the topmost active, enabled, interactable
/// button there, or an element above it that blocks presses; nullptr for none. Valid this frame.
UiElement* PressTarget(const World& world, float x, float y);
/// Whether a pointer pressing the middle of button now would reach it: pressable, and not under a
/// blocking element or another button. Keys that stand for a button act only when this holds.
bool PointerCouldPress(const World& world, const Button& button);
}  // namespace engine
