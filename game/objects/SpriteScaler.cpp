/*
 * Refits the object's local scale to the current screen size on every frame.
 */
#include "game/objects/SpriteScaler.h"

#include "engine/loop/World.h"
#include "engine/scene/Transform.h"

namespace game {

void SpriteScaler::OnFrame() {
    const float w = static_cast<float>(GetWorld().ScreenWidth());
    const float h = static_cast<float>(GetWorld().ScreenHeight());
    // A 1440 x 1080 screen with standarSize 1920 x 1080 gives x 0.75, y 1.
    GetTransform().SetLocalScale({1080 * w / h / standarSize.x, 1080 / standarSize.y, 1});
}

}  // namespace game
