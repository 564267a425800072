// The packaged play scene: it loads with its levels, and its on-screen buttons
// steer the snake of the level being played.
#include <gtest/gtest.h>

#include "engine/data/AssetStore.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "game/level/LevelSlot.h"
#include "game/snake/PlayerController.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using engine::Vec3;

struct PlayScene {
    testing_support::TestWorld tw;
    // Declared after tw because it is built from tw.world, and so it is also destroyed before it.
    engine::AssetStore store{tw.world, testing_support::TestWorld::AssetsDir()};

    PlayScene() {
        // The builder has to be in place before LoadSceneNow, which uses it to fill the scene.
        tw.world.SetSceneBuilder(MakeGameSceneBuilder(store));
        engine::Status s = tw.world.LoadSceneNow("GamePlay");
        EXPECT_TRUE(s) << s.ErrorMessage();
    }
    // Starts a level by switching its slot on, since the scene loads with none active.
    // CheckInstance then picks up the head of that level, and two frames run before the head is
    // handed out. Returns null when no slot has that name.
    PlayerController* Play(const std::string& level) {
        engine::SceneObject* slot = tw.world.ActiveScene().Find("Levels/" + level);
        if (!slot) return nullptr;
        slot->SetActive(true);
        PlayerController::CheckInstance();
        tw.Frames(2);
        return PlayerController::Instance();
    }
    // The centre of a button's rectangle, in reference pixels.
    Vec3 Centre(const std::string& path) {
        auto* b = tw.world.ActiveScene().Find(path)->GetComponent<engine::Button>();
        return b->Rect().Center();
    }
};

TEST(GamePlayScene, LoadsEveryLevelAndStartsWithNoneActive) {
    PlayScene s;
    // FindComponents passes over slots on inactive objects, while Find by path below still reaches
    // them, so an empty result here and four existing slots fit together.
    std::vector<LevelSlot*> active = s.tw.world.FindComponents<LevelSlot>();
    EXPECT_TRUE(active.empty()) << "levels wait until one is chosen";
    for (const char* name : {"Level0", "Level1", "Level2", "Level3"}) {
        engine::SceneObject* slot = s.tw.world.ActiveScene().Find(std::string("Levels/") + name);
        ASSERT_NE(slot, nullptr) << name;
        EXPECT_GT(slot->ChildCount(), 0) << name << " has its level built";
    }
}

TEST(GamePlayScene, OnScreenButtonsSteerTheHeadAndPressesElsewhereDoNothing) {
    PlayScene s;
    PlayerController* head = s.Play("Level0");
    ASSERT_NE(head, nullptr);
    Vec3 start = head->GetTransform().Position();

    s.tw.Click(960, 540);  // the middle of the screen holds no control
    EXPECT_TRUE(head->allComplete);

    Vec3 right = s.Centre("Canvas/Right");
    s.tw.Click(right.x, right.y);
    EXPECT_FALSE(head->allComplete) << "the press started a step";
    // Sixty frames are enough for the step to finish; one cell is 0.6 units wide.
    s.tw.Frames(60);
    EXPECT_TRUE(head->GetTransform().Position().Exactly(start + Vec3{0.6f, 0, 0}))
        << head->GetTransform().Position().ToString();
}

}  // namespace
}  // namespace game
