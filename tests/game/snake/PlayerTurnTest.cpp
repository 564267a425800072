// Quarter turns of the head and of the tail, with the angles read back in [0, 360).
#include <gtest/gtest.h>

#include "support/SnakeFixture.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;
using testing_support::At;
using testing_support::Cell;
using testing_support::SnakeFixture;
using testing_support::SnakeLayout;

// Plays quarter turns by key and checks the angle and cell in which the head or the tail ends. Two
// tables drive the end-pose tests: a head case takes one step, a tail case two, because the bend
// needs the second step to reach a tail two segments behind the head. Two further tests follow a
// turn frame by frame, one for the head's easing and one for the tail's timing around its flash.
// Right, up, left and down read as 0, 90, 180 and 270, compared exactly once a step is over.
struct HeadTurn {
    const char* what;
    SnakeLayout layout;
    Key key;
    float endZ;
    Cell endCell;
};

TEST(PlayerTurn, HeadSwingsIntoTheSideCellAndEndsOnItsAngleExactly) {
    // Facing follows from where the segments lie: with the first one above the head at (0, 1), the
    // snake faces down.
    const SnakeLayout facingRight{{0, 0}, {{-1, 0}, {-2, 0}}, {}, {}};
    const SnakeLayout facingDown{{0, 0}, {{0, 1}, {0, 2}}, {}, {}};
    const SnakeLayout facingUp{{0, 0}, {{0, -1}, {0, -2}}, {}, {}};
    const SnakeLayout facingLeft{{0, 0}, {{1, 0}, {2, 0}}, {}, {}};
    const HeadTurn cases[] = {
        {"right-facing turning down (clockwise out of 0)", facingRight, Key::S, 270, {0, -1}},
        {"right-facing turning up", facingRight, Key::W, 90, {0, 1}},
        {"down-facing turning right (through 360)", facingDown, Key::D, 0, {1, 0}},
        {"down-facing turning left", facingDown, Key::A, 180, {-1, 0}},
        {"up-facing turning right", facingUp, Key::D, 0, {1, 0}},
        {"up-facing turning left", facingUp, Key::A, 180, {-1, 0}},
        {"left-facing turning up", facingLeft, Key::W, 90, {0, 1}},
        {"left-facing turning down", facingLeft, Key::S, 270, {0, -1}},
    };
    for (const HeadTurn& c : cases) {
        SnakeFixture f(c.layout);
        f.Start();
        ASSERT_TRUE(f.Step(c.key)) << c.what;
        engine::Transform& t = f.head->GetTransform();
        // Exact equality also rules out equivalent readings such as 360 for 0 or -90 for 270.
        EXPECT_EQ(t.EulerAngles().z, c.endZ) << c.what;
        EXPECT_TRUE(t.Position().Exactly(At(c.endCell))) << c.what << ": " << t.Position().ToString();
        EXPECT_TRUE(f.head->moveTarget.Exactly(At(c.endCell))) << c.what;
        // The first segment ends in the cell the head has just left.
        EXPECT_TRUE(f.segments[0]->GetTransform().Position().Exactly(At(c.layout.head))) << c.what;
    }
}

TEST(PlayerTurn, HeadTurnStartsSlowAndSettles) {
    SnakeFixture f(SnakeLayout{{0, 0}, {{-1, 0}, {-2, 0}}, {}, {}});
    f.Start();
    f.Press(Key::W);
    // Read straight after the key press, when the first swing has already been applied, so z[0] is
    // 9 and not 0.
    std::vector<float> z{f.head->GetTransform().EulerAngles().z};
    while (f.head->moving) {
        f.tw.Frames(1);
        z.push_back(f.head->GetTransform().EulerAngles().z);
    }
    EXPECT_NEAR(z[0], 9.0f, 1e-3f) << "a tenth of the quarter turn first";
    // The second swing covers 0.19 of the 81 degrees left: 9 + 15.39 = 24.39.
    EXPECT_NEAR(z[1], 9.0f + 81 * 0.19f, 1e-3f);
    // Together with the exact 90 at the end, this shows that the swing does not overshoot.
    for (std::size_t i = 1; i < z.size(); ++i) EXPECT_GE(z[i], z[i - 1]);
    EXPECT_EQ(z.back(), 90.0f);
}

struct TailTurn {
    const char* what;
    SnakeLayout layout;
    Key key;  // pressed twice: the bend reaches the tail in the second step
    float endZ;
    Cell endCell;
};

// The first step brings the tail straight up behind the bend and the second swings it in. In the
// first case the tail goes from (0, 0) to (1, 0) and then to (2, 0), the cell where the head
// began, and faces down as the segment ahead went down.
TEST(PlayerTurn, TailSwingsIntoTheBendFacingTheWayTheSegmentAheadWent) {
    const TailTurn cases[] = {
        // From 0 the destination is 270 and the first swing turns by -90.
        {"from facing right to facing down", {{2, 0}, {{1, 0}, {0, 0}}, {}, {}}, Key::S, 270, {2, 0}},
        // From 270 the destination 360 becomes 0; the swing of -270 ends in the pose of +90.
        {"from facing down to facing right", {{0, 0}, {{0, 1}, {0, 2}}, {}, {}}, Key::D, 0, {0, 0}},
        {"from facing right to facing up", {{2, 0}, {{1, 0}, {0, 0}}, {}, {}}, Key::W, 90, {2, 0}},
        {"from facing left to facing down", {{0, 0}, {{1, 0}, {2, 0}}, {}, {}}, Key::S, 270, {0, 0}},
    };
    for (const TailTurn& c : cases) {
        SnakeFixture f(c.layout);
        f.Start();
        ASSERT_TRUE(f.Step(c.key)) << c.what;
        PlayerBody& tail = *f.segments.back();
        ASSERT_TRUE(f.Step(c.key)) << c.what;
        EXPECT_EQ(tail.GetTransform().EulerAngles().z, c.endZ) << c.what;
        EXPECT_TRUE(tail.GetTransform().Position().Exactly(At(c.endCell)))
            << c.what << ": " << tail.GetTransform().Position().ToString();
        EXPECT_TRUE(tail.GetTransform().LocalScale().Exactly(Vec3::One()));
    }
}

TEST(PlayerTurn, TailTurnTakesOneFrameAfterTheFlash) {
    SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {}});
    f.Start();
    ASSERT_TRUE(f.Step(Key::S));
    PlayerBody& tail = *f.segments[1];
    f.Press(Key::S);
    // Shared by both waits, first for the flash to appear and then for it to go. If it never
    // appears, the first loop uses up the guard and the second does not run.
    int guard = 0;
    while (!f.level->FindChild("Tail_flash") && guard++ < 100) f.tw.Frames(1);
    while (f.level->FindChild("Tail_flash") && guard++ < 100) f.tw.Frames(1);
    // The flash went at the end of the frame whose wait ran out; the swing ran in that frame.
    EXPECT_LT(engine::Distance(tail.GetTransform().Position(), At({2, 0})), 1e-5f);
    // Within a tolerance, because the step has not ended yet; the exact pose is checked after a
    // finished step in the test above.
    EXPECT_NEAR(tail.GetTransform().EulerAngles().z, 270.0f, 1e-3f);
    EXPECT_TRUE(tail.Following()) << "the step ends at the next frame's check";
    f.tw.Frames(1);
    EXPECT_FALSE(tail.Following());
}

}  // namespace
}  // namespace game
