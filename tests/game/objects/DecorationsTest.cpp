// Decorations: a spin per physics step, a sprite scaled to the view, and sprites
// re-sorted on a timer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Sprites.h"
#include "engine/scene/Transform.h"
#include "game/objects/RotateItem.h"
#include "game/objects/SpriteScaler.h"
#include "game/objects/SpriteSorter.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using engine::Vec3;

TEST(RotateItem, TurnsAboutItsOwnAxesEachPhysicsStep) {
    testing_support::TestWorld tw;
    auto& spin = tw.Add<ScriptAnimation::RotateItem>(tw.Create("Spin"));
    spin.speed = 1;
    spin.y = false;
    spin.z = true;
    auto& still = tw.Add<ScriptAnimation::RotateItem>(tw.Create("Still"));
    still.y = false;
    tw.Frames(2);  // one physics step: the first frame has none
    EXPECT_NEAR(spin.GetTransform().EulerAngles().z, 7.2f, 1e-3f);
    EXPECT_TRUE(still.GetTransform().EulerAngles().Exactly(Vec3::Zero()));
}

TEST(SpriteScaler, KeepsTheHeightAndFollowsTheViewsWidth) {
    struct Case {
        int w, h;
        Vec3 scale;
    };
    for (const Case c : {Case{1280, 720, {2, 2, 1}}, Case{1440, 720, {2.25f, 2, 1}}}) {
        testing_support::TestWorld tw;
        auto& s = tw.Add<SpriteScaler>(tw.Create("Back"));
        s.standarSize = {960, 540, 0};
        tw.world.SetScreenSize(c.w, c.h);
        tw.Frames(1);
        EXPECT_TRUE(s.GetTransform().LocalScale() == c.scale) << c.w << "x" << c.h;
    }
}

TEST(SpriteSorter, OrdersItsSpritesButThoseOfThePlayerAndAgainAfterItsTime) {
    testing_support::TestWorld tw;
    engine::SceneObject& root = tw.Create("Scenery");
    auto& sorter = tw.Add<SpriteSorter>(root);
    std::vector<engine::SpriteRenderer*> sprites;
    for (int i = 0; i < 5; ++i) {
        engine::SceneObject& holder = tw.Create("Holder", &root);
        if (i == 2) holder.SetTag("Player");
        sprites.push_back(&tw.Add<engine::SpriteRenderer>(tw.Create("Sprite", &holder)));
        sprites.back()->sortingOrder = 7;
    }
    tw.Frames(1);
    const int want[] = {-1, -2, 7, -4, -5};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sprites[i]->sortingOrder, want[i]) << "sprite " << i;

    // The time counts from the scene's start; the re-sort comes in the first frame past it.
    sorter.resetTime = 0.1f;
    for (auto* s : sprites) s->sortingOrder = 7;
    tw.Frames(4);  // 5 frames of 1/60 s in all: not yet
    EXPECT_EQ(sprites[0]->sortingOrder, 7);
    tw.Frames(2);
    EXPECT_EQ(sprites[0]->sortingOrder, -1);
    EXPECT_EQ(sprites[2]->sortingOrder, 7);
}

}  // namespace
}  // namespace game
