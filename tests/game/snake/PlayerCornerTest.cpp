// Corner pieces and the tail's turn: a bend made by the head travels down the
// snake, one segment per step, and the tail swings into it last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Animator.h"
#include "support/SnakeFixture.h"

namespace game {
namespace {

using engine::Key;
using engine::SceneObject;
using engine::Vec3;
using testing_support::At;
using testing_support::Cell;
using testing_support::SnakeFixture;
using testing_support::SnakeLayout;

// Walks a snake around bends and checks where the corner pieces sit, which segment owns them and
// how the tail takes the turn. Each test builds a SnakeFixture from a SnakeLayout, listing the
// head's cell, the segments from neck to tail, the ground and the food, then calls Start. Settings
// such as speed or the corner template are changed before Start. Step runs a key press to its end,
// while Press with FinishStep leaves room to look at the frames between. SameCell allows an error
// below 1e-5; Exactly is used where the piece must stand on the grid value itself.
bool SameCell(Vec3 p, Cell c) { return engine::Distance(p, At(c)) < 1e-5f; }

TEST(PlayerCorner, BendTravelsDownAFourPieceSnake) {
    SnakeFixture f(SnakeLayout{{3, 0}, {{2, 0}, {1, 0}, {0, 0}}, {}, {}});
    f.Start();
    ASSERT_TRUE(f.Corners().empty()) << "a straight snake starts without pieces";
    PlayerBody& s1 = *f.segments[0];
    PlayerBody& s2 = *f.segments[1];
    PlayerBody& tail = *f.segments[2];

    // One row describes the snake once a step has ended. pieceCell counts only while owner is set,
    // so the last row can leave it empty.
    struct After {
        const char* what;
        int pieces;
        Cell pieceCell;
        PlayerBody* owner;  // the piece's parent object; nullptr: no piece
        Cell s1, s2, tail;
    };
    // The head goes from (3,0) to (3,1), (3,2) and (3,3), and each segment ends in the cell that
    // the one ahead of it left. The bend therefore stays in (3,0) while its owner changes: S1
    // stands there after the first step, S2 after the second and the tail after the third.
    const After steps[] = {
        {"first step up: S1 turns in (3,0)", 1, {3, 0}, &s1, {3, 0}, {2, 0}, {1, 0}},
        {"second: S1 leaves straight, S2 takes the bend", 1, {3, 0}, &s2, {3, 1}, {3, 0}, {2, 0}},
        {"third: the tail swings in, no piece left", 0, {}, nullptr, {3, 2}, {3, 1}, {3, 0}},
    };
    for (const After& a : steps) {
        ASSERT_TRUE(f.Step(Key::W)) << a.what;
        // Asked afresh after each step, because the piece found in one row hangs under a different
        // segment from the piece in the next.
        std::vector<SceneObject*> pieces = f.Corners();
        // This has to stop the test on a mismatch: pieces[0] is read below on the strength of this
        // count.
        ASSERT_EQ(static_cast<int>(pieces.size()), a.pieces) << a.what;
        if (a.owner) {
            EXPECT_TRUE(SameCell(pieces[0]->GetTransform().Position(), a.pieceCell)) << a.what;
            EXPECT_EQ(pieces[0]->Parent(), &a.owner->Object()) << a.what;
            EXPECT_TRUE(a.owner->inTurn) << a.what;
        }
        EXPECT_TRUE(SameCell(s1.GetTransform().Position(), a.s1)) << a.what;
        EXPECT_TRUE(SameCell(s2.GetTransform().Position(), a.s2)) << a.what;
        EXPECT_TRUE(SameCell(tail.GetTransform().Position(), a.tail)) << a.what;
    }
    // By now S1 is in (3,2) and S2 in (3,1), both in the straight part of the snake, so each must
    // have dropped its flag on leaving (3,0).
    EXPECT_FALSE(s1.inTurn);
    EXPECT_FALSE(s2.inTurn);
    EXPECT_EQ(tail.GetTransform().EulerAngles().z, 90.0f) << "the tail faces the way the segment ahead went";
    EXPECT_TRUE(tail.GetTransform().Position().Exactly(At({3, 0})));
}

TEST(PlayerCorner, TailFlashesItsTurningImageInTheBendCellBeforeSwinging) {
    // With two segments the tail is right behind the one that makes the bend. After one step up
    // the head is in (2,1), the first segment holds the bend in (2,0) and the tail waits in (1,0),
    // so the second step is the one in which it swings.
    SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {}});
    f.Start();
    ASSERT_TRUE(f.Step(Key::W));
    PlayerBody& tail = *f.segments[1];
    // Press and not Step, because the flash is gone again once the step is over and has to be
    // watched frame by frame.
    f.Press(Key::W);
    SceneObject* flash = nullptr;
    int shown = 0;
    // The cap of 100 frames ends the loop even if the tail never stops following.
    for (int i = 0; i < 100 && tail.Following(); ++i) {
        f.tw.Frames(1);
        SceneObject* now = f.level->FindChild("Tail_flash");
        // A flash whose destruction has been requested may still be found by name, so it is left
        // out of the count of frames shown.
        if (now && !now->DestroyRequested()) {
            flash = now;
            ++shown;
            EXPECT_TRUE(SameCell(flash->GetTransform().Position(), {2, 0}));
            auto* sr = flash->GetComponent<engine::SpriteRenderer>();
            ASSERT_NE(sr, nullptr);
            EXPECT_EQ(sr->sprite, f.tailTurnImg);
            EXPECT_EQ(sr->sortingOrder, GameManager::PlayerLayer());
            EXPECT_TRUE(SameCell(tail.GetTransform().Position(), {1, 0})) << "the tail waits in its cell meanwhile";
            EXPECT_TRUE(f.Corners().empty()) << "the old piece goes as the flash shows";
        }
    }
    // Without this check a flash that never appeared would skip the expectations inside the loop
    // unnoticed.
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(shown, 6) << "0.1 seconds at 60 frames a second";
    ASSERT_TRUE(f.FinishStep());
    EXPECT_EQ(f.level->FindChild("Tail_flash"), nullptr);
    EXPECT_TRUE(tail.GetTransform().Position().Exactly(At({2, 0})));
}

TEST(PlayerCorner, TailTakesTheBendAtAnySpeed) {
    // At the fastest speeds a glide ends in its first frame, and the segment ahead of
    // the tail is done before the tail is handed the step: it must still swing in.
    const float speeds[] = {5000, 59000, 60000, 200000};
    for (float speed : speeds) {
        SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {}});
        // A cell is 0.6 wide and a frame advances speed times 0.00001. So 5000 moves 0.05 a frame
        // and needs 12 frames, 60000 covers the cell in one, and 200000 would go 2.0, past the
        // target, if the glide did not end there.
        f.head->speed = speed;
        f.Start();
        ASSERT_TRUE(f.Step(Key::W)) << speed << ": the bend is made";
        ASSERT_TRUE(f.Step(Key::W)) << speed << ": the tail takes it";
        PlayerBody& tail = *f.segments[1];
        EXPECT_FALSE(tail.Following()) << speed;
        EXPECT_TRUE(tail.GetTransform().Position().Exactly(At({2, 0}))) << speed;
        EXPECT_EQ(tail.GetTransform().EulerAngles().z, 90.0f) << speed;
        EXPECT_TRUE(f.Corners().empty()) << speed;
        // One more step up shows that the chain still holds after the swing: the tail leaves the
        // bend in (2,0) for (2,1), the cell the segment ahead has just left.
        ASSERT_TRUE(f.Step(Key::W)) << speed << ": and the snake steps on";
        EXPECT_TRUE(tail.GetTransform().Position().Exactly(At({2, 1}))) << speed;
    }
}

TEST(PlayerCorner, PieceTriggerFollowsParityAndMirrorsClockwiseBends) {
    // One drawing serves both bends. From facing right, W turns counter-clockwise and S clockwise,
    // and half a turn about the x axis flips the picture top to bottom for the second.
    struct Case {
        const char* what;
        Key key;
        Vec3 pieceEuler;
    };
    // A right-facing snake: up is toward the first segment's side axis, down away from it.
    const Case cases[] = {
        {"counter-clockwise bend shows the piece as drawn", Key::W, {0, 0, 0}},
        {"clockwise bend shows it mirrored", Key::S, {180, 0, 0}},
    };
    for (const Case& c : cases) {
        SnakeFixture f(SnakeLayout{{3, 0}, {{2, 0}, {1, 0}, {0, 0}}, {}, {}});
        f.Start();
        ASSERT_TRUE(f.Step(c.key)) << c.what;
        std::vector<SceneObject*> pieces = f.Corners();
        ASSERT_EQ(pieces.size(), 1u) << c.what;
        EXPECT_EQ(pieces[0]->Name(), "Corner_Body0");
        // One above the player layer, unlike the tail's flash, which is drawn on the player layer
        // itself.
        EXPECT_EQ(pieces[0]->GetComponent<engine::SpriteRenderer>()->sortingOrder, GameManager::PlayerLayer() + 1);
        EXPECT_EQ(pieces[0]->GetComponent<engine::SpriteRenderer>()->maskInteraction,
                  engine::MaskInteraction::VisibleOutsideMask);
        // Body0 took the opposite of Body1's parity before set-up (0), and has no segment ahead.
        EXPECT_EQ(f.segments[0]->bodyNo, 1);
        EXPECT_EQ(pieces[0]->GetComponent<engine::Animator>()->CurrentState(), "Idle1") << c.what;
        // The piece kept the pose it was made with while the segment turned under it.
        EXPECT_TRUE(pieces[0]->GetTransform().Rotation().SameRotation(engine::Quat::FromEuler(c.pieceEuler)))
            << c.what << ": " << pieces[0]->GetTransform().EulerAngles().ToString();
    }
}

// No step is taken here, so Start itself has to find the bend. Body0 in (2,0) has Body1 to its
// left and the head above it, which makes it the corner; Body1 and the tail lie in a straight row
// and get nothing.
TEST(PlayerCorner, SnakeLaidOutWithABendGetsOnePieceAtTheBendOnly) {
    // Head (2,1) above Body0 (2,0); Body0, Body1 and the tail run left.
    SnakeFixture f(SnakeLayout{{2, 1}, {{2, 0}, {1, 0}, {0, 0}}, {}, {}});
    f.Start();
    std::vector<SceneObject*> pieces = f.Corners();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->Parent(), &f.segments[0]->Object());
    EXPECT_TRUE(f.segments[0]->inTurn);
    EXPECT_EQ(f.segments[0]->GetTransform().EulerAngles().z, 90.0f) << "turned toward the head";
    EXPECT_FALSE(f.segments[2]->inTurn);
    EXPECT_EQ(f.head->GetTransform().EulerAngles().z, 90.0f);
}

TEST(PlayerCorner, PiecesOfALevelNamedWarm4ShowOnlyRightRotateOrRotate0) {
    struct Case {
        Key key;
        const char* state;
    };
    const Case cases[] = {{Key::W, "Rotate0"}, {Key::S, "RightRotate"}};
    for (const Case& c : cases) {
        SnakeLayout layout{{3, 0}, {{2, 0}, {1, 0}, {0, 0}}, {}, {}};
        // The name must be in the layout before the fixture is built from it. In the parity test
        // above, the same two keys both end in Idle1; here the state tells the direction of the
        // bend instead, Rotate0 for counter-clockwise and RightRotate for clockwise.
        layout.levelName = "Warm4";
        SnakeFixture f(layout);
        f.Start();
        ASSERT_TRUE(f.Step(c.key));
        ASSERT_EQ(f.Corners().size(), 1u);
        EXPECT_EQ(f.Corners()[0]->GetComponent<engine::Animator>()->CurrentState(), c.state);
    }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(PlayerCorner, SnakeWithoutCornerTemplateStillTakesItsBends) {
    testing_support::SnakeFixture f(testing_support::SnakeLayout{{3, 0}, {{2, 0}, {1, 0}, {0, 0}}, {}, {}});
    // An empty template leaves nothing to make a piece from. Turning must not depend on the piece:
    // three steps up still carry the bend past both body segments, their flags clear, and the tail
    // ends in (3,0) facing up.
    for (PlayerBody* b : f.segments) b->rotateAnimation = engine::Template();
    f.Start();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.Step(engine::Key::W)) << "step " << i;
    EXPECT_TRUE(f.Corners().empty());
    for (PlayerBody* b : f.segments) EXPECT_FALSE(b->inTurn) << b->Object().Name() << " left its bend";
    EXPECT_TRUE(f.segments[2]->GetTransform().Position().Exactly(testing_support::At({3, 0})));
    EXPECT_EQ(f.segments[2]->GetTransform().EulerAngles().z, 90.0f);
}

}  // namespace
}  // namespace game
