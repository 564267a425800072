#include "game/menus/LevelViewItem.h"

#include <string>

#include "engine/io/Platform.h"
#include "engine/loop/World.h"
#include "game/frame/GameManager.h"

namespace game {

namespace {

void Show(engine::SceneObject* obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

}  // namespace

std::int32_t LevelViewItem::StoredReached() {
    engine::World* world = engine::World::Current();
    std::int32_t reached = world ? world->GetPlatform().prefs.GetInt(GameManager::reachedLevelsKey, 0) : 0;
    // Wins only ever raise the value from 0; a negative one is a damaged save, and
    // taken as is it would lock every tile, the first level included.
    return reached < 0 ? 0 : reached;
}

void LevelViewItem::Init() {
    const std::int32_t reached = StoredReached();
    if (engine::TextLabel* label = levelText.Get()) label->text = "Lv" + std::to_string(levelNo + 1);
    const bool locked = levelNo > reached;
    Show(lockImg.Get(), locked);
    Show(availableImg.Get(), !locked);
    if (engine::Button* button = enterBtn.Get()) button->Object().SetActive(!locked);
    Show(completeImg.Get(), levelNo < reached);
}

void LevelViewItem::LoadLevel() {
    GameManager::loadLevel = levelNo;
    GameManager::ReloadGamePlay();
}

}  // namespace game
