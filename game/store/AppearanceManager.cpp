#include "game/store/AppearanceManager.h"

#include "game/frame/GameManager.h"

namespace game {

void AppearanceManager::OnSceneStart() {
    skinNo = GameManager::CurrentSkin();
    // A skin the scene has no look for shows nothing.
    if (skinNo < 0 || skinNo >= static_cast<std::int32_t>(Skins.size())) return;
    if (engine::SceneObject* look = Skins[static_cast<std::size_t>(skinNo)].Get()) look->SetActive(true);
}

}  // namespace game
