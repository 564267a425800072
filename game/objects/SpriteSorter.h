#pragma once
// A decoration that gives the sprites of its object and its active descendants
// the orders -1, -2, ... in hierarchy order (earlier ones draw over later ones)
// when the scene starts, and again every resetTime seconds.
#include <vector>

#include "engine/render/Sprites.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class SpriteSorter : public engine::Component {
public:
    std::vector<engine::Ref<engine::SpriteRenderer>> renders;
    float resetTime = 1;
    float remainTimeToReset = 0;

    void OnSceneStart() override;
    void OnActivate() override;
    void OnFrame() override;

private:
    void FillRenders();
    void ResetOrder();
};

}  // namespace game
