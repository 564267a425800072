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

// Moves the level about in the hierarchy to show that it is found neither as the topmost object
// nor at a fixed distance above the head: first it is the root, then a child of "Levels", then the
// head sits one object deeper.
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

TEST(RetreatManager, EachAcceptedStepPushesOneRecordThatPutsTheSnakeBack) {
    SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {}});
    SceneObject& levels = f.tw.Create("Levels");
    f.level->GetTransform().SetParent(&levels.GetTransform());
    f.Start();
    // Counted before the steps, so that a copy of the level kept beside it would show as an extra
    // child.
    const int children = levels.ChildCount();
    const Key keys[] = {Key::D, Key::A, Key::W, Key::W};  // A is refused (backward)
    // Step gives true for the refused A as well, so the number of records is what tells accepted
    // from refused: four keys, three records.
    for (Key k : keys) ASSERT_TRUE(f.Step(k));
    ASSERT_EQ(f.retreat->reateatSteps.size(), 3u);
    EXPECT_EQ(levels.ChildCount(), children) << "no copies of the level";
    // Where the head stood before each accepted step: (2,0) before D, (3,0) before the first W,
    // (3,1) before the second. The snake itself ends at (3,2).
    const testing_support::Cell headAt[] = {{2, 0}, {3, 0}, {3, 1}};
    // Newest first, so each record is applied to the state that the later one gave back. Restore
    // is called on the records directly, without the store's count being involved.
    for (int i = 2; i >= 0; --i) {
        f.retreat->reateatSteps[static_cast<std::size_t>(i)].Restore();
        f.tw.Frames(1);
        EXPECT_TRUE(f.head->GetTransform().Position().Exactly(At(headAt[i]))) << "record " << i;
        EXPECT_TRUE(f.head->allComplete);
    }
    // After the last restore the whole body lies in its starting row again, and a straight snake
    // has no corner pieces.
    EXPECT_TRUE(f.segments[0]->GetTransform().Position().Exactly(At({1, 0})));
    EXPECT_TRUE(f.segments[1]->GetTransform().Position().Exactly(At({0, 0})));
    EXPECT_TRUE(f.Corners().empty()) << "the bends made on the way are gone";
    EXPECT_EQ(PlayerController::Instance(), f.head);
}

TEST(RetreatManager, RestoredRecordGivesEachBendOnePieceAndKeepsTheStripes) {
    struct Case {
        const char* what;
        Key next;
        bool samePiece;
    };
    const Case cases[] = {
        {"the bend left straight: its piece waits in the cell and comes back", Key::W, true},
        {"the bend left into a new one: its piece is cleared at once and made again", Key::A, false},
    };
    for (const Case& c : cases) {
        SnakeFixture f(SnakeLayout{{3, 0}, {{2, 0}, {1, 0}, {0, 0}}, {}, {}});
        f.Start();
        // Turning up takes the head to (3,1) and the segments to (3,0), (2,0) and (1,0), with the
        // one bend at (3,0) in the first segment. This is the state the restore has to give back.
        ASSERT_TRUE(f.Step(Key::W));
        std::vector<int> stripes;
        // The numbers are read at the bend, before the next step can change them.
        for (PlayerBody* b : f.segments) stripes.push_back(b->bodyNo);
        ASSERT_EQ(f.Corners().size(), 1u);
        engine::Ref<SceneObject> piece(f.Corners()[0]);
        // Pressed without waiting for the end: two frames later the step is still new, and the
        // restore has to stop it as well as undo it.
        f.Press(c.next);
        f.tw.Frames(2);
        // Record 0 belongs to the step up that made the bend, record 1 to the step just pressed.
        f.retreat->reateatSteps[1].Restore();
        f.tw.Frames(1);
        EXPECT_TRUE(f.head->GetTransform().Position().Exactly(At({3, 1}))) << c.what;
        // The head faces up again, a quarter turn about z, also where the pressed key had turned
        // it left.
        EXPECT_EQ(f.head->GetTransform().EulerAngles().z, 90.0f) << c.what;
        EXPECT_TRUE(f.head->allComplete) << c.what;
        ASSERT_EQ(f.head->bodies.size(), 3u) << c.what;
        const testing_support::Cell at[] = {{3, 0}, {2, 0}, {1, 0}};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(f.segments[i]->GetTransform().Position().Exactly(At(at[i]))) << c.what << ", segment " << i;
            EXPECT_EQ(f.segments[i]->bodyNo, stripes[i]) << c.what << ", segment " << i;
            // A segment still following would leave its restored cell in the next frames.
            EXPECT_FALSE(f.segments[i]->Following()) << c.what;
        }
        EXPECT_TRUE(f.segments[0]->inTurn) << c.what;
        const std::vector<SceneObject*> pieces = f.Corners();
        ASSERT_EQ(pieces.size(), 1u) << c.what;
        // Both outcomes give one piece in the same cell; only its identity tells whether the old
        // piece was kept or a new one made.
        EXPECT_EQ(pieces[0] == piece.Get(), c.samePiece) << c.what;
        // The piece has to be tied to its segment both ways, as child object and through
        // cornerObject, as well as lie in the segment's cell.
        EXPECT_EQ(pieces[0]->Parent(), &f.segments[0]->Object()) << c.what;
        EXPECT_EQ(f.segments[0]->cornerObject.Get(), pieces[0]) << c.what;
        EXPECT_TRUE(pieces[0]->GetTransform().Position().Exactly(At({3, 0}))) << c.what;
        // The snake steps on from there as from any bend.
        ASSERT_TRUE(f.Step(Key::W)) << c.what;
        // The head goes on to (3,2) and the first segment to (3,1), while the second arrives at
        // (3,0). There is still one bend, but it no longer belongs to the first segment.
        EXPECT_EQ(f.Corners().size(), 1u) << c.what;
        EXPECT_FALSE(f.segments[0]->inTurn) << c.what;
    }
}

TEST(RetreatManager, RestoringAnEatingStepBringsTheFoodBackInItsPlace) {
    SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {{3, 0}}});
    f.Start();
    SceneObject* food = f.level->FindChild("Food");
    ASSERT_NE(food, nullptr);
    // The food's place among the level's children is noted while it is still there. The search has
    // no end of its own and relies on the food being a direct child of the level.
    int index = 0;
    while (&f.level->Child(index) != food) ++index;
    ASSERT_TRUE(f.Step(Key::D));
    // Eaten food is gone from the level, so finding it below can only be the work of the restore.
    ASSERT_EQ(f.level->FindChild("Food"), nullptr);
    ASSERT_EQ(f.head->bodies.size(), 3u);
    f.retreat->reateatSteps[0].Restore();
    f.tw.Frames(1);
    SceneObject* back = f.level->FindChild("Food");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(&f.level->Child(index), back) << "in its place among the level's pieces";
    EXPECT_TRUE(back->ActiveInHierarchy());
    EXPECT_EQ(f.head->bodies.size(), 2u) << "the grown segment is gone";
    // Looking right is not enough: the food must also be eaten and make the snake grow a second
    // time.
    EXPECT_TRUE(f.Step(Key::D)) << "and is eaten again";
    EXPECT_EQ(f.head->bodies.size(), 3u);
}

TEST(RetreatManager, RestoredRecordGivesTheHeadTheChainThePreviousStepBeganWith) {
    // The head's chain as the step before it began, whatever it holds: the snake as now,
    // its first pieces only (it grew since), its pieces in another order, or nothing.
    struct Case {
        const char* what;
        // Order and repeats matter: {2, 0, 1} must come back in just that order, and {0, 0} as two
        // entries for the same segment.
        std::vector<int> chain;  // indices into the fixture's segments
    };
    const Case cases[] = {
        {"the whole snake", {0, 1, 2}},
        {"the snake before it grew", {0, 1}},
        {"another order", {2, 0, 1}},
        {"a piece twice", {0, 0}},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SnakeFixture f(SnakeLayout{{3, 0}, {{2, 0}, {1, 0}, {0, 0}}, {}, {}});
        f.Start();
        std::vector<engine::Ref<PlayerBody>> chain;
        for (int i : c.chain) chain.emplace_back(f.segments[static_cast<std::size_t>(i)]);
        // Set by hand before the step, so the record has to keep this list as it finds it and
        // cannot work it out from the snake's present body.
        f.head->initBodies = chain;
        ASSERT_TRUE(f.Step(Key::D)) << c.what;
        // The step has replaced the list with its own three pieces, so for the shorter chains the
        // size alone shows that the restore put the old one back.
        ASSERT_EQ(f.head->initBodies.size(), 3u) << c.what << ": the step keeps the chain it began with";
        f.retreat->reateatSteps[0].Restore();
        f.tw.Frames(1);
        ASSERT_EQ(f.head->initBodies.size(), chain.size()) << c.what;
        for (std::size_t i = 0; i < chain.size(); ++i)
            EXPECT_EQ(f.head->initBodies[i].Get(), chain[i].Get()) << c.what << ", entry " << i;
    }
}

}  // namespace
}  // namespace game
