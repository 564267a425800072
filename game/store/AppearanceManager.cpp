#include "game/store/AppearanceManager.h"

#include "game/frame/GameManager.h"

namespace game {

void AppearanceManager::OnSceneStart() { ShowSkin(GameManager::CurrentSkin()); }

void AppearanceManager::ShowSkin(std::int32_t skin) {
    skinNo = skin;
    engine::SceneObject* look = Look(skin);
    // Only the look this put up goes; looks the scene shows of its own stay.
    if (engine::SceneObject* old = shown.Get(); old && old != look) old->SetActive(false);
    shown.Reset();
    if (!look) return;
    look->SetActive(true);
    shown = *look;
}

engine::SceneObject* AppearanceManager::Look(std::int32_t skin) const {
    if (skin < 0 || skin >= static_cast<std::int32_t>(Skins.size())) return nullptr;
    return Skins[static_cast<std::size_t>(skin)].Get();
}

}  // namespace game
