#pragma once
// Fills the level-select view with one tile per level when the menu starts,
// in level order, so the view's layout puts them in that order.
#include <cstdint>

#include "engine/data/Assets.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace game {

class LevelItemMaker : public engine::Component {
public:
    // Scene fields.
    std::int32_t num = 0;
    engine::Template itemTemplate;  // a tile: its root carries a LevelViewItem
    engine::Ref<engine::SceneObject> view;

    void OnSceneStart() override;
};

}  // namespace game
