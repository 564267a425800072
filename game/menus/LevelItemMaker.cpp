/*
 * Copies the tile template num times into the view; a missing template, or one without a
 * LevelViewItem, is logged and ends the filling.
 */
#include "game/menus/LevelItemMaker.h"

#include "engine/core/Log.h"
#include "engine/loop/World.h"
#include "game/menus/LevelViewItem.h"

namespace game {

void LevelItemMaker::OnSceneStart() {
    if (num > 0 && !itemTemplate) {
        engine::Log("LevelItemMaker: no itemTemplate on \"" + Object().Path() + "\"");
        return;
    }
    for (std::int32_t i = 0; i < num; ++i) {
        engine::SceneObject& tile = GetWorld().Instantiate(itemTemplate, view.Get());
        LevelViewItem* item = tile.GetComponent<LevelViewItem>();
        if (!item) {
            engine::Log("LevelItemMaker: itemTemplate has no LevelViewItem");
            GetWorld().Destroy(tile);
            return;
        }
        // Zero-based, and set before Init, which derives caption and lock state from it.
        item->levelNo = i;
        item->Init();
    }
}

}  // namespace game
