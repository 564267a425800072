#include "game/objects/SpriteSorter.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace game {

namespace {
void Collect(engine::SceneObject& obj, std::vector<engine::Ref<engine::SpriteRenderer>>& out) {
    for (engine::SpriteRenderer* r : obj.GetComponents<engine::SpriteRenderer>()) out.push_back(r);
    for (int i = 0; i < obj.ChildCount(); ++i)
        if (obj.Child(i).ActiveSelf()) Collect(obj.Child(i), out);
}
}  // namespace

void SpriteSorter::FillRenders() {
    renders.clear();
    Collect(Object(), renders);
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
