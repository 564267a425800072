#pragma once
// One tile of the skins view: the skin's picture once it is owned, a cut-out
// while it is locked, a frame while it is the chosen tile, and its unlock
// control, shown when a locked tile is chosen.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"

namespace game {

class SkinsViewItem : public engine::Component {
public:
    // Scene fields.
    std::int32_t skinNo = 0;
    bool unlocked = false;  // computed when the scene starts
    bool choosing = false;  // computed when the scene starts
    engine::Ref<engine::Button> unlockBtn;
    engine::Ref<engine::Button> chooseBtn;
    engine::Ref<engine::SceneObject> cutout;
    engine::Ref<engine::SceneObject> appearance;
    engine::Ref<engine::SceneObject> selectFream;

    void OnSceneStart() override;

    /// Makes a click on chooseBtn choose this tile.
    void InitBtn();
    /// Shows the skin as owned and chooses the tile.
    void OnUnlock();
    /// Chooses the tile; an owned skin becomes the current one.
    void OnChoose();
    /// Takes the frame off; the unlock control stays as it is.
    void UnChoose();

private:
    bool listening = false;
};

}  // namespace game
