// Undo snapshots: one inactive copy of the live level per accepted step.
#include "game/flow/RetreatManager.h"

#include <gtest/gtest.h>

#include "support/SnakeFixture.h"

namespace game {
namespace {

using engine::Key;
using engine::SceneObject;
using testing_support::At;
using testing_support::SnakeFixture;
using testing_support::SnakeLayout;

TEST(RetreatManager, LevelObjectIsTheLevelAboveTheCurrentHead) {
    SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {}});
    EXPECT_EQ(RetreatManager::GetCurrentLevelObject(), f.level);
    SceneObject& levels = f.tw.Create("Levels");
    f.level->GetTransform().SetParent(&levels.GetTransform());
    EXPECT_EQ(RetreatManager::GetCurrentLevelObject(), f.level) << "not the root above the levels";
    // The pieces of a built level sit one object deeper, under its "Snake".
    SceneObject& snake = f.tw.Create("Snake", f.level);
    f.head->GetTransform().SetParent(&snake.GetTransform());
    EXPECT_EQ(RetreatManager::GetCurrentLevelObject(), f.level);
}

TEST(RetreatManager, EachAcceptedStepPushesOneInactiveCopyUnderTheSameParent) {
    SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {}});
    SceneObject& levels = f.tw.Create("Levels");
    f.level->GetTransform().SetParent(&levels.GetTransform());
    f.Start();
    const Key keys[] = {Key::D, Key::A, Key::W, Key::W};  // A is refused (backward)
    for (Key k : keys) ASSERT_TRUE(f.Step(k));
    ASSERT_EQ(f.retreat->reateatSteps.size(), 3u);
    const testing_support::Cell headAt[] = {{2, 0}, {3, 0}, {3, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        SceneObject* snap = f.retreat->reateatSteps[i].Get();
        ASSERT_NE(snap, nullptr);
        EXPECT_FALSE(snap->ActiveSelf());
        EXPECT_EQ(snap->Parent(), &levels);
        EXPECT_TRUE(snap->FindChild("Head")->GetTransform().Position().Exactly(At(headAt[i]))) << "snapshot " << i;
    }
    EXPECT_EQ(PlayerController::Instance(), f.head);
}

TEST(RetreatManager, ActivatedSnapshotRebuildsTheSnakeItHeld) {
    SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {}});
    f.Start();
    ASSERT_TRUE(f.Step(Key::W));
    ASSERT_TRUE(f.Step(Key::W));
    SceneObject* snap = f.retreat->reateatSteps[1].Get();
    f.level->SetActive(false);
    snap->SetActive(true);
    PlayerController::CheckInstance();
    f.tw.Frames(1);
    PlayerController* copy = PlayerController::Instance();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, f.head);
    ASSERT_EQ(copy->bodies.size(), 2u);
    EXPECT_TRUE(copy->GetTransform().Position().Exactly(At({2, 1})));
    EXPECT_EQ(copy->GetTransform().EulerAngles().z, 90.0f);
    EXPECT_TRUE(copy->allComplete);
    EXPECT_TRUE(copy->bodies[0]->inTurn) << "set-up gives the bend its piece again";
    EXPECT_TRUE(copy->bodies[1]->GetTransform().Position().Exactly(At({1, 0})));
}

}  // namespace
}  // namespace game
