#include "engine/ui/UiEvents.h"

#include <cstddef>
#include <vector>

#include "engine/input/Input.h"
#include "engine/loop/World.h"
#include "engine/ui/Controls.h"

namespace engine {

UiElement* PressTarget(const World& world, float x, float y) {
    // The world's own list, read in place: nothing below changes the hierarchy, and a
    // press (or the covering check of every step) asks the heap for no copy of it.
    const World::FoundList<UiElement> elements = world.FindComponentsInPlace<UiElement>();
    // Hierarchy order is drawing order: the last element under the point is on top.
    for (std::size_t i = elements.size(); i-- > 0;) {
        UiElement* e = elements[i];
        if (!e->IsActiveAndEnabled() || !e->Rect().Contains(x, y)) continue;
        if (auto* b = ComponentAs<Button>(e)) {
            if (b->Pressable()) return b;
            continue;
        }
        if (e->BlocksPresses()) return e;
    }
    return nullptr;
}

bool PointerCouldPress(const World& world, const Button& button) {
    if (!button.Pressable()) return false;
    const Vec3 centre = button.Rect().Center();
    return PressTarget(world, centre.x, centre.y) == &button;
}

void DispatchPointerPresses(World& world) {
    // Copied, and the target looked up per press: a click may show or hide controls
    // that the next press of the same frame should see.
    std::vector<PointerPress> presses = world.GetInput().Presses();
    for (const PointerPress& p : presses)
        if (auto* b = dynamic_cast<Button*>(PressTarget(world, p.x, p.y))) b->Click();
}

}  // namespace engine
