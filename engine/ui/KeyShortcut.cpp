#include "engine/ui/KeyShortcut.h"

#include "engine/loop/World.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/UiEvents.h"

namespace engine {

bool KeyShortcut::showCaptions = true;

Button* KeyShortcut::Target() const { return Object().GetComponent<Button>(); }

void KeyShortcut::OnCreate() {
    TextLabel* label = caption.Get();
    if (!label) return;
    if (!showKey.empty()) label->text = showKey;
    label->Object().SetActive(showCaptions);
}

void KeyShortcut::OnFrame() {
    const Input& in = GetWorld().GetInput();
    if (!in.KeyDown(key) && !in.KeyDown(altKey)) return;
    Button* button = Target();
    // A key must not reach a button that a pointer could not: under an open panel's
    // modal background, a retry key would otherwise restart the level behind it.
    if (!button || !PointerCouldPress(GetWorld(), *button)) return;
    button->Click();
}

}  // namespace engine
