#include "game/snake/SnakeSkins.h"

#include "engine/render/Animator.h"
#include "engine/render/Sprites.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/GameManager.h"
#include "game/snake/PlayerBody.h"
#include "game/snake/PlayerController.h"

namespace game {

namespace {

template <class A>
void Wear(engine::AssetRef<A>& worn, const engine::AssetRef<A>& look) {
    if (look) worn = look;
}

}  // namespace

const SnakeSkins::Skin* SnakeSkins::Find(std::int32_t n) const {
    if (skins.empty()) return nullptr;
    if (n < 0 || static_cast<std::size_t>(n) >= skins.size()) return &skins[0];
    return &skins[static_cast<std::size_t>(n)];
}

// OnCreate, not OnSceneStart: the head's own start hands these sprites to the
// segments, and an undo copy of the level comes through here again.
void SnakeSkins::OnCreate() {
    if (const Skin* skin = Find(GameManager::CurrentSkin())) Dress(*skin);
}

void SnakeSkins::Dress(const Skin& skin) {
    if (PlayerController* head = GetComponent<PlayerController>()) {
        Wear(head->oddBodyImgNormal, skin.oddBodyImgNormal);
        Wear(head->evenBodyImgNormal, skin.evenBodyImgNormal);
        Wear(head->tailImgNormal, skin.tailImgNormal);
        Wear(head->tailImgTurn, skin.tailImgTurn);
        Wear(head->bodyTemplate, skin.bodyTemplate);
        for (auto& entry : head->initBodies)
            if (PlayerBody* body = entry.Get()) Wear(body->rotateAnimation, skin.rotateAnimation);
    }
    // The head's image is the child the snake itself reads, its first renderer and
    // animator; a hidden one too, so that it shows the skin once shown again.
    if (auto* image = Object().GetComponentInChildren<engine::SpriteRenderer>(true)) Wear(image->sprite, skin.headImg);
    if (auto* anim = Object().GetComponentInChildren<engine::Animator>(true))
        // Only on a change: setting the controller starts it over, which would drop the
        // state of a head that is already playing.
        if (skin.headAnimator && !(anim->controller == skin.headAnimator)) anim->SetController(skin.headAnimator);
}

}  // namespace game
