#pragma once
// A decoration that scales its object so that a sprite made standarSize pixels
// large for 1920 x 1080 keeps the view's height and follows the view's width.
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"

namespace game {

class SpriteScaler : public engine::Component {
public:
    engine::Vec3 standarSize;

    void OnFrame() override;
};

}  // namespace game
