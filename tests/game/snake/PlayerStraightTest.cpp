// A straight snake stepping straight: the first segments crawl, the tail
// copies, and every piece ends the step exactly on its cell at scale 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/SnakeFixture.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;
using testing_support::At;
using testing_support::Cell;
using testing_support::SnakeFixture;
using testing_support::SnakeLayout;

// Plays steps of straight snakes through the fixture and reads scale, position and log lines back,
// during the glide and once the step has ended. A test builds its own fixture from a layout,
// changes fields such as stretchValve before Start, then presses a key and advances frames by
// hand. Press leaves the first share of the motion already applied, so frame loops read the pieces
// before they advance. Readings during the glide allow a small tolerance, while the end of a step
// is compared exactly. The layout here has floor one cell past the head, under the cell a step
// right enters.
SnakeLayout FourInARow() {
    return {{3, 0}, {{2, 0}, {1, 0}, {0, 0}}, {{0, -1}, {1, -1}, {2, -1}, {3, -1}, {4, -1}}, {}};
}

// The step is followed in two stages: head->moving bounds the stretch, then Following() bounds the
// contraction, which goes on after the head has stopped. Sampling must switch at that point,
// because the scale rises in the first stage and falls in the second.
TEST(PlayerStraight, FirstSegmentStretchesSevenFramesThenContractsOntoItsCell) {
    SnakeFixture f(FourInARow());
    f.Start();
    PlayerBody& first = *f.segments[0];
    // Growth of local scale in one frame: 0.05 of travel divided by the cell size. Cells lie 0.6
    // apart, so this is about 0.0833.
    const float grow = 0.05f / GameManager::Unit();

    std::vector<float> scale;
    f.Press(Key::D);
    // Taken before any frame is advanced: scale[0] already holds one growth, and the 11 frames of
    // the loop bring the count to 12.
    scale.push_back(first.GetTransform().LocalScale().x);
    while (f.head->moving) {
        f.tw.Frames(1);
        scale.push_back(first.GetTransform().LocalScale().x);
    }
    ASSERT_EQ(scale.size(), 12u) << "a glide of 0.6 at 0.05 a frame";
    // Seven growths give 1 + 7 * 0.0833 = 1.5833; an eighth would give 1.6667, past the limit of
    // 1.6, so the scale holds from index 6 to 10.
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(scale[i], 1 + grow * static_cast<float>(i + 1), 1e-5f) << "frame " << i;
    EXPECT_NEAR(scale[6], 1.5833f, 1e-4f);
    for (int i = 7; i < 11; ++i) EXPECT_EQ(scale[i], scale[6]) << "moves whole once the next growth would reach 1.6";
    EXPECT_EQ(scale[11], 1.6f) << "set to its full stretch when the head stops";
    // At scale 1.6 the segment is 0.96 long and reaches 0.48 to either side of its centre. The
    // centre at 1.8 - 0.18 = 1.62 puts the front at 2.10, which is the centre of cell 3 plus half
    // a cell.
    EXPECT_LT(engine::Distance(first.GetTransform().Position(), At({3, 0}) - Vec3(0.18f, 0, 0)), 1e-6f)
        << "its front end on the far edge of the target cell";

    float last = scale.back();
    int contractFrames = 0;
    while (first.Following()) {
        f.tw.Frames(1);
        float now = first.GetTransform().LocalScale().x;
        EXPECT_LT(now, last) << "contracting only";
        last = now;
        ++contractFrames;
    }
    EXPECT_EQ(contractFrames, 12) << "0.6 of scale at 0.05 a frame";
    EXPECT_TRUE(first.GetTransform().Position().Exactly(At({3, 0})));
    EXPECT_TRUE(first.GetTransform().LocalScale().Exactly(Vec3::One()));
}

// The tail is checked before each frame while the head's phase is Stepping, with a cap of 200
// frames so that a stuck step fails instead of hanging. The final poses are read after FinishStep,
// since the head stops before the segments behind it settle.
TEST(PlayerStraight, EveryPieceEndsExactlyOnItsCellAndTheTailNeverStretches) {
    SnakeFixture f(FourInARow());
    f.Start();
    PlayerBody& tail = *f.segments.back();
    f.Press(Key::D);
    int frames = 0;
    while (f.head->Phase() == PlayerController::SnakePhase::Stepping && frames < 200) {
        EXPECT_TRUE(tail.GetTransform().LocalScale().Exactly(Vec3::One())) << "frame " << frames;
        f.tw.Frames(1);
        ++frames;
    }
    ASSERT_TRUE(f.FinishStep());

    struct Expect {
        engine::Transform* t;
        testing_support::Cell cell;
    };
    // Each piece takes the cell of the one ahead of it: the head goes from 3 to 4, Body0 from 2 to
    // 3, Body1 from 1 to 2 and the tail from 0 to 1.
    const Expect ends[] = {{&f.head->GetTransform(), {4, 0}},
                           {&f.segments[0]->GetTransform(), {3, 0}},
                           {&f.segments[1]->GetTransform(), {2, 0}},
                           {&tail.GetTransform(), {1, 0}}};
    for (const Expect& e : ends) {
        EXPECT_TRUE(e.t->Position().Exactly(At(e.cell)))
            << e.t->Object().Name() << " at " << e.t->Position().ToString();
        EXPECT_TRUE(e.t->LocalScale().Exactly(Vec3::One())) << e.t->Object().Name();
        EXPECT_EQ(e.t->EulerAngles().z, 0.0f) << e.t->Object().Name();
    }
    for (PlayerBody* b : f.segments) {
        EXPECT_FALSE(b->Following());
        // Fatal on purpose: the next line dereferences the collider.
        ASSERT_NE(b->collider.Get(), nullptr);
        EXPECT_TRUE(b->collider->Enabled());
    }
    EXPECT_TRUE(f.Corners().empty());
}

TEST(PlayerStraight, StepsInAllFourDirectionsCrawlAlike) {
    // A straight snake of three segments behind the head, stepping the way it faces.
    struct Case {
        const char* what;
        Key key;
        Cell step;
    };
    const Case cases[] = {
        {"right", Key::D, {1, 0}},
        {"up", Key::W, {0, 1}},
        {"left", Key::A, {-1, 0}},
        {"down", Key::S, {0, -1}},
    };
    for (const Case& c : cases) {
        // Cell k counted along the step direction. For left, the head starts at cell(3) = (-3, 0)
        // and the tail at (0, 0), so one set of expectations serves all four directions.
        auto cell = [&](int k) { return Cell{c.step.x * k, c.step.y * k}; };
        SnakeFixture f(SnakeLayout{cell(3), {cell(2), cell(1), cell(0)}, {}, {}});
        f.Start();
        f.Press(c.key);
        // Largest scale seen for each segment. Local x is the length axis whichever way the
        // segment is turned, so x is also the right reading for up and down.
        float widest[3] = {0, 0, 0};
        for (int i = 0; i < 200 && f.head->Phase() == PlayerController::SnakePhase::Stepping; ++i) {
            for (int k = 0; k < 3; ++k) widest[k] = std::max(widest[k], f.segments[k]->GetTransform().LocalScale().x);
            f.tw.Frames(1);
        }
        ASSERT_TRUE(f.FinishStep()) << c.what;
        EXPECT_NEAR(widest[0], 1.6f, 1e-5f) << c.what << ": the first segment stretches to its full length";
        EXPECT_GT(widest[1], 1.0f) << c.what << ": so does the one behind it";
        EXPECT_EQ(widest[2], 1.0f) << c.what << ": the tail never stretches";
        for (int k = 0; k < 3; ++k) {
            const engine::Transform& t = f.segments[k]->GetTransform();
            // Segment k starts at cell(2 - k) and moves on by one: k = 0 ends at cell(3), k = 2 at
            // cell(1).
            EXPECT_TRUE(t.Position().Exactly(At(cell(3 - k)))) << c.what << ": segment " << k;
            EXPECT_TRUE(t.LocalScale().Exactly(Vec3::One())) << c.what << ": segment " << k;
        }
    }
}

// A stretchValve of 1 leaves no room for growth, so the segment keeps scale 1 and covers the
// distance by moving its centre instead. It must still land exactly on the next cell.
TEST(PlayerStraight, CrawlingSegmentWithStretchValveOneMovesWhole) {
    SnakeFixture f(FourInARow());
    f.segments[0]->stretchValve = 1;
    f.Start();
    f.Press(Key::D);
    Vec3 start = At({2, 0});
    // Stops at i = 11, where the offset is 0.55, one share short of the full 0.6; the landing is
    // left to FinishStep.
    for (int i = 1; i < 12; ++i) {
        EXPECT_TRUE(f.segments[0]->GetTransform().LocalScale().Exactly(Vec3::One())) << "frame " << i;
        EXPECT_NEAR(f.segments[0]->GetTransform().Position().x - start.x, 0.05f * static_cast<float>(i), 1e-5f);
        f.tw.Frames(1);
    }
    ASSERT_TRUE(f.FinishStep());
    EXPECT_TRUE(f.segments[0]->GetTransform().Position().Exactly(At({3, 0})));
}

TEST(PlayerStraight, LogsEachSegmentStartingAndCompletingOnce) {
    SnakeFixture f(FourInARow());
    f.Start();
    // Drops what Start logged, so the counts below belong to this step alone.
    f.tw.log.Clear();
    ASSERT_TRUE(f.Step(Key::D));
    const std::vector<std::string> started = {"Body0start moving", "Body1start moving", "Tailstart moving"};
    EXPECT_EQ(f.LinesEndingWith("start moving"), started) << "handed down the chain in one call";
    const std::vector<std::string> completed = {"Body0move complete", "Body1move complete", "Tailmove complete"};
    EXPECT_EQ(f.LinesEndingWith("move complete"), completed);
    EXPECT_EQ(f.tw.log.Count("HeadMoveComplete"), 1);
    EXPECT_EQ(f.tw.log.Count("AllComplete1"), 1);
    EXPECT_EQ(f.tw.log.Count("AllComplete2"), 1);
    EXPECT_TRUE(f.tw.log.Contains("Position:(2.4, 0.0, 0.0)Target:(2.4, 0.0, 0.0)")) << "the glide's end line";
    // The same end position multiplied by 100000: 2.4 becomes 240000.
    EXPECT_TRUE(f.tw.log.Contains("Position:(240000.0, 0.0, 0.0)Target:(240000.0, 0.0, 0.0)"));
}

// The start is still logged for all three segments, the inactive one included, so the chain is
// handed on even though that segment's own frame task is refused. Its position, scale and corner
// piece must stay as they were.
TEST(PlayerStraight, AnInactiveSegmentTakesNoPartOfTheStepAndTheChainGoesOnPastIt) {
    struct Case {
        const char* what;
        SnakeLayout layout;
        Key key;
        int inactive;
        bool atBend;
    };
    const Case cases[] = {
        {"a crawling segment", FourInARow(), Key::D, 1, false},
        // Head (2,1) above Body0 (2,0) at the bend, Body1 and the tail running left: going on
        // up, Body0 would leave its bend straight and hand its piece to the level.
        {"a segment leaving its bend", SnakeLayout{{2, 1}, {{2, 0}, {1, 0}, {0, 0}}, {}, {}}, Key::W, 0, true},
    };
    for (const Case& c : cases) {
        SnakeFixture f(c.layout);
        f.Start();
        PlayerBody& off = *f.segments[static_cast<std::size_t>(c.inactive)];
        // Read before the step, so that the check below can tell whether this same piece was
        // handed over to the level.
        const engine::SceneObject* piece = off.cornerObject.Get();
        const Vec3 before = off.GetTransform().Position();
        off.Object().SetActive(false);
        f.tw.log.Clear();
        f.Press(c.key);
        f.tw.Frames(30);
        const std::vector<std::string> started = {"Body0start moving", "Body1start moving", "Tailstart moving"};
        EXPECT_EQ(f.LinesEndingWith("start moving"), started) << c.what;
        int refused = 0;
        for (const std::string& line : f.tw.log.Lines())
            if (line.find("Frame task not started") != std::string::npos) {
                ++refused;
                EXPECT_NE(line.find(off.Object().Name()), std::string::npos) << c.what << ": " << line;
            }
        EXPECT_EQ(refused, 1) << c.what << ": only the inactive segment's move is refused";
        EXPECT_TRUE(off.GetTransform().Position().Exactly(before)) << c.what;
        EXPECT_TRUE(off.GetTransform().LocalScale().Exactly(Vec3::One())) << c.what;
        // Confirms that the layout set up what the case describes: a corner piece at the bend,
        // none in the straight row. Without it, the bend case could skip its checks unnoticed.
        ASSERT_EQ(piece != nullptr, c.atBend) << c.what;
        if (piece) {
            EXPECT_EQ(piece->Parent(), &off.Object()) << c.what << ": its corner piece stays with it";
            EXPECT_TRUE(off.inTurn) << c.what;
        }
    }
}

}  // namespace
}  // namespace game
