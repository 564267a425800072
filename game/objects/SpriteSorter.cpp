#include "game/objects/SpriteSorter.h"

#include "engine/loop/World.h"
#include "engine/scene/SceneObject.h"

namespace game {

void SpriteSorter::FillRenders() {
    // Filled when the sorter starts or is shown again, so always from an active object:
    // what is switched off below it then is left out.
    renders.clear();
    for (engine::SpriteRenderer* r : Object().GetComponentsInChildren<engine::SpriteRenderer>(false))
        renders.push_back(r);
}

void SpriteSorter::OnSceneStart() {
    FillRenders();
    ResetOrder();
}

void SpriteSorter::OnActivate() { FillRenders(); }

void SpriteSorter::OnFrame() {
    remainTimeToReset += GetWorld().DeltaTime();
    if (remainTimeToReset > resetTime) {
        ResetOrder();
        remainTimeToReset = 0;
    }
}

void SpriteSorter::ResetOrder() {
    for (std::size_t i = 0; i < renders.size(); ++i) {
        engine::SpriteRenderer* r = renders[i].Get();
        // The snake sorts its own pieces; a skipped sprite still takes its place in the count.
        if (!r) continue;
        const engine::SceneObject* parent = r->Object().Parent();
        if (parent && parent->Tag() == "Player") continue;
        r->sortingOrder = -1 - static_cast<int>(i);
    }
}

}  // namespace game
