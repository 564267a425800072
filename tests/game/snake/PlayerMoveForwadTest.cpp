// Step requests: which are refused and what a refused one still changes; the
// keyboard and the buttons; the hint button; the undo hand-off.
#include <gtest/gtest.h>

#include "engine/ui/Controls.h"
#include "support/SnakeFixture.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;
using testing_support::At;
using testing_support::SnakeFixture;
using testing_support::SnakeLayout;

// Sends step requests to the head and checks which ones start a step and what the others leave
// behind. A request comes from a key, from a click on a controller button or from a direct call of
// MoveForwad. An accepted one sets the head moving and adds a record to reateatSteps, so the size
// of that list shows how many were accepted. A refused one still rewrites direction and target
// while the snake stands or falls, but not during a step. FacingRight puts the head in (3,0) with
// three segments to its left and no ground.
SnakeLayout FacingRight() { return {{3, 0}, {{2, 0}, {1, 0}, {0, 0}}, {}, {}}; }

TEST(PlayerMoveForwad, RefusedRequestsRewriteOnlyDirectionAndTarget) {
    struct Case {
        const char* what;
        bool wallAhead;
        bool firstSegmentWithoutCollider;  // so that only the backward check can refuse
        Vec3 direction;
    };
    const Case cases[] = {
        {"wall one cell ahead", true, false, Vec3::Right()},
        {"backward, nothing behind in the way", false, true, Vec3::Left()},
        {"backward into the first segment", false, false, Vec3::Left()},
    };
    for (const Case& c : cases) {
        SnakeLayout layout = FacingRight();
        if (c.wallAhead) layout.ground.push_back({4, 0});
        SnakeFixture f(layout);
        if (c.firstSegmentWithoutCollider) f.segments[0]->GetComponent<engine::BoxCollider>()->SetEnabled(false);
        f.Start();
        f.tw.log.Clear();
        f.head->MoveForwad(c.direction);
        // The stored direction is one cell long, 0.6, and not the unit vector passed in. Since
        // even a refusal writes it and the target, neither field shows that a step is under way;
        // moving and allComplete do.
        const Vec3 step = c.direction * GameManager::Unit();
        EXPECT_TRUE(f.head->moveDirection.Exactly(step)) << c.what;
        EXPECT_TRUE(f.head->moveTarget.Exactly(At({3, 0}) + step)) << c.what;
        EXPECT_TRUE(f.head->allComplete) << c.what;
        EXPECT_FALSE(f.head->moving) << c.what;
        EXPECT_FALSE(f.head->startMoving) << c.what;
        EXPECT_TRUE(f.retreat->reateatSteps.empty()) << c.what << ": no snapshot";
        EXPECT_TRUE(f.hintButton->ActiveSelf()) << c.what << ": the hint stays";
        EXPECT_TRUE(f.tw.log.Lines().empty()) << c.what << ": refused silently";
        // Half a second of frames shows that the rewritten target is not glided to later.
        f.tw.Frames(30);
        EXPECT_TRUE(f.head->GetTransform().Position().Exactly(At({3, 0}))) << c.what;
    }
}

TEST(PlayerMoveForwad, RequestsDuringAStepAreRefused) {
    SnakeFixture f(FacingRight());
    f.Start();
    f.Press(Key::D);
    // Sent one frame into the glide. Unlike a refusal at rest, this one must leave moveTarget
    // alone, because the head is still on its way there.
    f.head->MoveForwad(Vec3::Up());
    EXPECT_TRUE(f.head->moveTarget.Exactly(At({4, 0}))) << "the step under way keeps its target";
    ASSERT_TRUE(f.FinishStep());
    EXPECT_TRUE(f.head->GetTransform().Position().Exactly(At({4, 0})));
    EXPECT_EQ(f.retreat->reateatSteps.size(), 1u);
}

TEST(PlayerMoveForwad, FallingSnakeRefusesAndReadsNoKeys) {
    SnakeFixture f(FacingRight());
    f.Start();
    // Set by hand with no step made, so that the falling flag alone is what refuses.
    f.head->isFalling = true;
    f.Press(Key::D);
    // Zero is the value from before any request. Had the key been read, even a refusal would have
    // rewritten it, as the direct call below does.
    EXPECT_TRUE(f.head->moveTarget.Exactly(Vec3::Zero())) << "the keyboard is not read";
    f.head->MoveForwad(Vec3::Right());
    EXPECT_FALSE(f.head->moving);
    // Measured from where the head is now and not from (3,0), since a falling snake may have
    // dropped during the frame inside Press.
    EXPECT_TRUE(f.head->moveTarget.Exactly(f.head->GetTransform().Position() + Vec3(GameManager::Unit(), 0, 0)));
}

TEST(PlayerMoveForwad, WAndDInOneFrameMoveUp) {
    SnakeFixture f(FacingRight());
    f.Start();
    // PressKey only marks W as down. Press then adds D and runs the frame, so both keys are seen
    // in the same one.
    f.tw.world.GetInput().PressKey(Key::W);
    f.Press(Key::D);
    // D came second and was refused without touching the step W started.
    EXPECT_TRUE(f.head->moveDirection.Exactly(Vec3(0, GameManager::Unit(), 0)));
    ASSERT_TRUE(f.FinishStep());
    EXPECT_TRUE(f.head->GetTransform().Position().Exactly(At({3, 1})));
    EXPECT_EQ(f.head->GetTransform().EulerAngles().z, 90.0f);
    EXPECT_EQ(f.segments[0]->GetTransform().EulerAngles().z, 90.0f) << "the first segment faces the head's cell";
    EXPECT_EQ(f.retreat->reateatSteps.size(), 1u);
}

TEST(PlayerMoveForwad, KeysWaitForFollowingSegmentsButButtonsStillReachTheHead) {
    struct Case {
        const char* what;
        bool segmentEnabled;
        bool viaButton;
        bool stepStarts;
    };
    // A segment left following while the head is otherwise idle isolates the
    // keyboard's own gate from the head's refusal of a step under way.
    const Case cases[] = {
        {"key while an enabled segment follows", true, false, false},
        {"key while only a disabled segment follows", false, false, true},
        {"button while an enabled segment follows", true, true, true},
    };
    for (const Case& c : cases) {
        SnakeFixture f(FacingRight());
        f.Start();
        f.segments[2]->following = true;
        // A disabled segment keeps its following flag, but the keyboard's gate passes over it, so
        // the second row's key gets through.
        f.segments[2]->SetEnabled(c.segmentEnabled);
        if (c.viaButton) f.controller->upBtn->Click();
        else
            f.Press(Key::W);
        EXPECT_EQ(f.head->moving, c.stepStarts) << c.what;
        EXPECT_EQ(f.retreat->reateatSteps.size(), c.stepStarts ? 1u : 0u) << c.what;
    }
}

TEST(PlayerMoveForwad, RequestsWhileSegmentsStillFollowWaitForTheRest) {
    for (bool viaButton : {false, true}) {
        SnakeFixture f(FacingRight());
        f.Start();
        f.Press(Key::D);
        while (f.head->moving) f.tw.Frames(1);
        // Confirms the moment under test: the head has arrived, but the step is not over while a
        // segment still crawls.
        ASSERT_TRUE(f.segments[0]->Following()) << "the crawl outlasts the head";
        if (viaButton) f.controller->upBtn->Click();
        else
            f.Press(Key::W);
        EXPECT_FALSE(f.head->moving) << "button " << viaButton;
        ASSERT_TRUE(f.FinishStep());
        // The first FinishStep ends the step to (4,0). This frame lets the waiting request start,
        // and the second FinishStep ends that step in (4,1), which makes two records.
        f.tw.Frames(1);
        ASSERT_TRUE(f.FinishStep());
        EXPECT_TRUE(f.head->GetTransform().Position().Exactly(At({4, 1}))) << "made once the snake rests";
        EXPECT_EQ(f.retreat->reateatSteps.size(), 2u);
    }
}

TEST(PlayerMoveForwad, DisabledSegmentThatStillFollowsHoldsBackTheEndOfTheStep) {
    SnakeFixture f(FacingRight());
    f.Start();
    f.Press(Key::D);
    for (PlayerBody* b : f.segments) b->SetEnabled(false);
    // Disabling the segments does not stop them: the tail still travels from (0,0) to (1,0), and
    // allComplete must stay false until it is there. The keyboard's gate differs, as it ignores
    // disabled segments.
    while (f.segments[2]->Following()) {
        EXPECT_FALSE(f.head->allComplete);
        f.tw.Frames(1);
    }
    ASSERT_TRUE(f.FinishStep());
    EXPECT_TRUE(f.segments[2]->GetTransform().Position().Exactly(At({1, 0})));
}

TEST(PlayerMoveForwad, HintButtonIsHiddenAtTheFirstAcceptedStepOnly) {
    SnakeLayout layout = FacingRight();
    layout.ground.push_back({4, 1});  // above the cell ahead: blocks a later step up
    // Straight above the head's first cell, so the first press of W is refused and must not use up
    // the hint.
    layout.ground.push_back({3, 1});
    SnakeFixture f(layout);
    f.Start();
    f.Press(Key::W);
    EXPECT_TRUE(f.hintButton->ActiveSelf()) << "refused: a wall above";
    EXPECT_FALSE(f.head->moved);
    ASSERT_TRUE(f.Step(Key::D));
    EXPECT_FALSE(f.hintButton->ActiveSelf());
    EXPECT_TRUE(f.head->moved);
    // Shown again by hand, so that the second accepted step has a button it could wrongly hide.
    // The moved flag is already set by then and marks the first step as past.
    f.gameManager->ShowHint();
    ASSERT_TRUE(f.Step(Key::D));
    EXPECT_TRUE(f.hintButton->ActiveSelf()) << "later steps leave it alone";
}

TEST(PlayerMoveForwad, InstanceIsTheLiveHeadAfterTheSnapshot) {
    SnakeFixture f(FacingRight());
    f.Start();
    EXPECT_EQ(PlayerController::Instance(), f.head);
    ASSERT_TRUE(f.Step(Key::D));
    EXPECT_EQ(PlayerController::Instance(), f.head);
    ASSERT_EQ(f.retreat->reateatSteps.size(), 1u);
    // Two steps have not been made yet, so this list and the single record both describe the snake
    // before its first move.
    EXPECT_EQ(f.head->initBodies.size(), 3u) << "the chain as the step began";
    // The record is of the live level: putting it back brings the head to where the step began.
    f.retreat->reateatSteps[0].Restore();
    EXPECT_TRUE(f.head->GetTransform().Position().Exactly(At({3, 0}))) << "taken before anything moved";
    PlayerController::CheckInstance();
    EXPECT_EQ(PlayerController::Instance(), f.head) << "the only head";
}

TEST(PlayerMoveForwad, CornerPiecesStayShownWhileTheRecordIsTaken) {
    SnakeFixture f(FacingRight());
    f.Start();
    ASSERT_TRUE(f.Step(Key::W));
    ASSERT_EQ(f.Corners().size(), 1u);
    // A piece hidden and shown again within the call would still be active afterward. The version
    // number would have changed, so comparing it catches what ActiveSelf cannot.
    const std::uint64_t hierarchy = f.tw.world.HierarchyVersion();
    f.head->BackupStep();
    EXPECT_EQ(f.tw.world.HierarchyVersion(), hierarchy) << "nothing switched off and on again";
    for (engine::SceneObject* live : f.Corners()) EXPECT_TRUE(live->ActiveSelf());
}

TEST(PlayerMoveForwad, StepEndDeclaresTheSnakeFallingAndSnapsIt) {
    SnakeFixture f(FacingRight());
    f.Start();
    f.Press(Key::D);
    while (!f.head->allComplete) f.tw.Frames(1);
    EXPECT_TRUE(f.head->isFalling);
    EXPECT_EQ(f.tw.log.Count("in all complete Callback"), 1);
    EXPECT_EQ(f.tw.log.Count("end of all complete callback"), 1);
    EXPECT_EQ(f.tw.log.Count("start Unitfy"), 1);
    // Four cells of 0.6 make 2.4, so the head already stands on its target when this line is
    // written.
    EXPECT_TRUE(f.tw.log.Contains("Position:(2.4, 0.0, 0.0)Target:(2.4, 0.0, 0.0)"));
    // Both lists must be empty before the next step, or a listener left from this one would run
    // again at its end.
    EXPECT_TRUE(f.head->moveEvents.Empty());
    EXPECT_TRUE(f.head->allCompleteEvent.Empty());
}

}  // namespace
}  // namespace game
