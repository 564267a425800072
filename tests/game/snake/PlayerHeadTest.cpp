// The head's snapping and its listener lists around the end of a move and of a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/SnakeFixture.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;
using testing_support::At;
using testing_support::SnakeFixture;
using testing_support::SnakeLayout;

// Follows a three-piece snake through the end of the head's move and the later end of the whole
// step. The head glides to its target, lands on it exactly and runs moveCompleteEvents; the
// segments finish after it, the tail last, and then allCompleteEvent runs. The tests add their own
// listeners to these two lists or read the order from the log. Short returns a new layout on each
// call, with no ground or food, so a test can change its snake without touching another's.
SnakeLayout Short() { return {{2, 0}, {{1, 0}, {0, 0}}, {}, {}}; }

TEST(PlayerHead, UnitifyPositionSnapsWithinHalfAUnitAndLogsTheDistance) {
    struct Case {
        Vec3 offset;
        bool snaps;
    };
    // The limit is a straight-line distance of 0.3, half a cell, and is not applied to each axis
    // alone. (0.2, 0.2) is 0.283 away and snaps; (0.25, 0.25) is 0.354 away and stays, though each
    // axis is within 0.3.
    const Case cases[] = {{{0.3f, 0, 0}, true},
                          {{0, -0.3f, 0}, true},
                          {{0.2f, 0.2f, 0}, true},
                          {{0.25f, 0.25f, 0}, false},
                          {{0, 0, 0}, true}};
    for (const Case& c : cases) {
        SnakeFixture f(Short());
        f.Start();
        const Vec3 off = At({2, 0}) + c.offset;
        f.head->GetTransform().SetPosition(off);
        f.tw.log.Clear();
        f.head->UnitifyPosition();
        EXPECT_TRUE(f.head->GetTransform().Position().Exactly(c.snaps ? At({2, 0}) : off)) << c.offset.ToString();
        ASSERT_EQ(f.tw.log.Lines().size(), 2u);
        // Searching backward from position 0 can match only at the start of the line, so this
        // tests the prefix and leaves the number after it open. Both lines are expected whether
        // the head snaps or not.
        EXPECT_EQ(f.tw.log.Lines()[0].rfind("Distance:", 0), 0u);
        EXPECT_EQ(f.tw.log.Lines()[1], "Unitify distance");
    }
}

TEST(PlayerHead, GlideEndsExactlyOnItsTargetWithinASmallestAdvance) {
    struct Case {
        float speed;
        int frames;  // including the one inside the request
    };
    // 5910: ten advances of 0.0591 leave 0.009, below the 0.01 that ends the glide.
    const Case cases[] = {{5000, 12}, {5910, 10}, {10000, 6}};
    // The cell is 0.6 wide: 5000 advances 0.05 a frame and takes 12 frames, 10000 advances 0.1 and
    // takes 6.
    for (const Case& c : cases) {
        SnakeFixture f(Short());
        f.head->speed = c.speed;
        f.Start();
        f.Press(Key::D);
        int frames = 1;
        while (f.head->moving) f.tw.Frames(1), ++frames;
        EXPECT_EQ(frames, c.frames) << "speed " << c.speed;
        EXPECT_TRUE(f.head->GetTransform().Position().Exactly(At({3, 0}))) << "speed " << c.speed;
    }
}

TEST(PlayerHead, MoveCompleteListenersRunOnce) {
    SnakeFixture f(Short());
    f.Start();
    int runs = 0;
    f.head->moveCompleteEvents.Add([&runs] { ++runs; });
    ASSERT_TRUE(f.Step(Key::D));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(f.head->moveCompleteEvents.Empty());
    ASSERT_TRUE(f.Step(Key::D));
    EXPECT_EQ(runs, 1);

    f.head->moveCompleteEvents.Add([&runs] { ++runs; });
    f.head->SetMoving(false);
    EXPECT_EQ(runs, 2) << "clearing Moving completes the move";
    // Two steps and the direct SetMoving call make three, whether or not a listener was waiting
    // each time.
    EXPECT_EQ(f.tw.log.Count("HeadMoveComplete"), 3);
}

TEST(PlayerHead, StepListenersAreKeptOnlyWhileContinuing) {
    struct Case {
        bool allowContinue;
        std::size_t left;  // listeners of allCompleteEvent after the step
    };
    const Case cases[] = {{false, 0}, {true, 2}};
    for (const Case& c : cases) {
        SnakeFixture f(Short());
        f.Start();
        f.head->allowContinueTask = c.allowContinue;
        int runs = 0;
        f.Press(Key::D);
        // Added after the key press, when the request has already put its own step-end listener in
        // the list, so this one runs second. Both stay when the task may continue, hence a count
        // of 2; otherwise the list is emptied.
        f.head->allCompleteEvent.Add([&runs] { ++runs; });
        ASSERT_TRUE(f.FinishStep());
        EXPECT_EQ(runs, 1) << "after the step-end listener";
        EXPECT_EQ(f.head->allCompleteEvent.Count(), c.left) << "allowContinueTask " << c.allowContinue;
    }
}

TEST(PlayerHead, StepEndsOnlyAfterTheTailHasFinished) {
    SnakeFixture f(Short());
    f.Start();
    ASSERT_TRUE(f.Step(Key::D));
    const auto& lines = f.tw.log.Lines();
    // Gives the index at which a line first appears in the log, so that order in time becomes a
    // comparison of numbers.
    auto at = [&lines](const std::string& l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
    EXPECT_LT(at("HeadMoveComplete"), at("Body0move complete")) << "the crawl outlasts the head";
    EXPECT_LT(at("Body0move complete"), at("Tailmove complete"));
    EXPECT_LT(at("Tailmove complete"), at("AllComplete1"));
    EXPECT_LT(at("AllComplete1"), at("in all complete Callback"));
    EXPECT_LT(at("end of all complete callback"), at("AllComplete2"));
}

}  // namespace
}  // namespace game
