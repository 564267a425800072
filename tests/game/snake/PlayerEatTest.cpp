// Eating: food in the cell ahead is destroyed as the step starts, and a new
// segment fills the cell the head leaves while the old segments stay put.
#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "support/SnakeFixture.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;
using testing_support::At;
using testing_support::Cell;
using testing_support::SnakeFixture;
using testing_support::SnakeLayout;

// Feeds the snake and checks that it grows right behind the head, not at the tail. A request with
// food in the target cell raises eatFlag and at once puts a new segment at the front of bodies,
// linked between the head and the old first segment. The rest of the step moves the head in and
// clears the flag. What is checked between Press and FinishStep is the step under way, so that
// order matters. The second test covers the cue before a meal, the animator's ReadyToEat flag.
TEST(PlayerEat, GrowingKeepsEveryOldSegmentInItsCell) {
    struct Case {
        const char* what;
        Key key;
        Cell food;
        Cell headEnd;
        bool grownHasCorner;
    };
    const Case cases[] = {
        {"straight", Key::D, {3, 0}, {3, 0}, false},
        {"while turning", Key::W, {2, 1}, {2, 1}, true},
    };
    for (const Case& c : cases) {
        SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {c.food}});
        f.Start();
        f.tw.log.Clear();
        f.Press(c.key);
        EXPECT_TRUE(f.head->eatFlag) << c.what;
        ASSERT_EQ(f.retreat->reateatSteps.size(), 1u) << c.what;
        ASSERT_EQ(f.head->bodies.size(), 3u) << c.what;
        PlayerBody& grown = *f.head->bodies[0];
        EXPECT_EQ(grown.Object().Parent(), f.level) << c.what;
        // nextBody runs toward the tail and previousBody toward the head. The new segment has no
        // segment ahead of it, so its previousBody stays empty although the head points to it.
        EXPECT_EQ(f.head->nextBody.Get(), &grown);
        EXPECT_EQ(grown.nextBody.Get(), f.segments[0]);
        EXPECT_EQ(f.segments[0]->previousBody.Get(), &grown);
        EXPECT_FALSE(grown.previousBody) << c.what;
        EXPECT_EQ(grown.inTurn, c.grownHasCorner) << c.what;
        EXPECT_TRUE(f.LinesEndingWith("start moving").empty()) << c.what << ": no segment follows";
        ASSERT_TRUE(f.FinishStep()) << c.what;
        EXPECT_EQ(f.level->FindChild("Food"), nullptr) << c.what;
        EXPECT_FALSE(f.head->eatFlag) << c.what;
        EXPECT_TRUE(f.head->GetTransform().Position().Exactly(At(c.headEnd))) << c.what;
        EXPECT_TRUE(grown.GetTransform().Position().Exactly(At({2, 0}))) << c.what;
        EXPECT_TRUE(f.segments[0]->GetTransform().Position().Exactly(At({1, 0}))) << c.what;
        EXPECT_TRUE(f.segments[1]->GetTransform().Position().Exactly(At({0, 0}))) << c.what;
        EXPECT_EQ(f.head->initBodies.size(), 2u) << c.what << ": the snapshot list waits for the next step";
        EXPECT_EQ(f.head->GetComponent<engine::Animator>()->CurrentState(), "Eating") << c.what;

        // The longer snake steps on as one chain.
        ASSERT_TRUE(f.Step(c.key == Key::D ? Key::D : Key::W)) << c.what;
        EXPECT_EQ(f.head->initBodies.size(), 3u) << c.what;
        EXPECT_TRUE(grown.GetTransform().Position().Exactly(At(c.headEnd))) << c.what;
        EXPECT_TRUE(f.segments[1]->GetTransform().Position().Exactly(At({1, 0}))) << c.what;
    }
}

TEST(PlayerEat, ReadyToEatFollowsFoodNextToTheTargetCell) {
    SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {{4, 1}}});
    f.Start();
    auto* anim = f.head->GetComponent<engine::Animator>();
    // The food in (4,1) is only diagonal to the first target (3,0), which does not count. It is
    // directly above the second target (4,0), which does.
    ASSERT_TRUE(f.Step(Key::D));
    EXPECT_FALSE(anim->GetBool("ReadyToEat")) << "(3,0) has no food beside it";
    f.Press(Key::D);
    EXPECT_TRUE(anim->GetBool("ReadyToEat")) << "(4,1) lies above the target (4,0)";
    ASSERT_TRUE(f.FinishStep());
    EXPECT_TRUE(anim->GetBool("ReadyToEat")) << "only eating clears it at the end of the move";
    EXPECT_EQ(f.head->bodies.size(), 2u);
}

}  // namespace
}  // namespace game
