#pragma once
// One tile of the level-select menu: locked, open, or open and completed, read
// from the stored progress; pressing an open tile starts play at its level.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"

namespace game {

class LevelViewItem : public engine::Component {
public:
    // Scene fields; levelNo is given by the tile maker.
    std::int32_t levelNo = 0;
    engine::Ref<engine::SceneObject> availableImg;
    engine::Ref<engine::SceneObject> completeImg;
    engine::Ref<engine::SceneObject> lockImg;
    engine::Ref<engine::Button> enterBtn;
    engine::Ref<engine::TextLabel> levelText;

    /// Caption and look from "ReachedLevels" as stored now.
    void Init();
    /// Opens the play scene at this tile's level (bound to enterBtn).
    void LoadLevel();

    /// The progress the tiles show: "ReachedLevels", 0 when absent or damaged (below 0).
    static std::int32_t StoredReached();
};

}  // namespace game
