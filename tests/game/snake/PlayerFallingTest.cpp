// Falling after each step: a floor under the head or under any one segment ends
// it; walls beside and ceilings above do not; a snake all at y <= -5 is lost.
#include <gtest/gtest.h>

#include "engine/data/Register.h"
#include "game/flow/LevelManager.h"
#include "support/SnakeFixture.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;
using testing_support::At;
using testing_support::Cell;
using testing_support::SnakeFixture;
using testing_support::SnakeLayout;

// Counts how often the level manager shows the fail panel.
struct ShownCount : engine::Component {
    int shown = 0;
    // Counts activations and not frames, so a panel shown once and left up stays at one.
    void OnActivate() override { ++shown; }
};

// Runs until the step has ended and the fall it declared is over (or the limit).
bool Settle(SnakeFixture& f, int limit = 400) {
    // Rest is tested before a frame is run, so a snake already at rest uses none. Coming to rest
    // in the very last frame still gives false, since no test follows it.
    for (int i = 0; i < limit; ++i) {
        if (f.head->AtRest()) return true;
        f.tw.Frames(1);
    }
    return false;
}

TEST(PlayerFalling, SnakeLandsOnTheFirstFloorUnderAnyPiece) {
    struct Case {
        const char* what;
        std::vector<Cell> ground;
        Key key;
        Cell headEnd;        // after landing
        bool segmentLanded;  // "touch floor" written by a segment
    };
    // The step is made first and the fall comes after it. D puts the pieces in (3,0), (2,0) and
    // (1,0), so ground in (1,-1) is under the tail alone. In the last row S puts the head in
    // (2,-1) and the tail in (1,0); ground in (1,-4) stops the tail at (1,-3), three cells down,
    // which takes the head to (2,-4).
    const Case cases[] = {
        {"floor under every piece", {{0, -1}, {1, -1}, {2, -1}, {3, -1}}, Key::D, {3, 0}, true},
        {"floor under the head only: the head lands itself", {{3, -1}}, Key::D, {3, 0}, false},
        {"floor under the tail only: the head hangs over the pit", {{1, -1}}, Key::D, {3, 0}, true},
        {"no floor near: lands on the row below", {{1, -3}, {2, -3}, {3, -3}}, Key::D, {3, -2}, true},
        {"a wall beside the head and a ceiling do not stop it", {{3, -1}, {1, 1}, {1, -4}}, Key::S, {2, -4}, true},
    };
    for (const Case& c : cases) {
        SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, c.ground, {}});
        f.Start();
        // Cleared so that the search for "touch floor" sees only lines written from the key press
        // on.
        f.tw.log.Clear();
        f.Press(c.key);
        ASSERT_TRUE(Settle(f)) << c.what;
        EXPECT_TRUE(f.head->GetTransform().Position().Exactly(At(c.headEnd)))
            << c.what << ": " << f.head->GetTransform().Position().ToString();
        EXPECT_EQ(f.tw.log.Contains("touch floor"), c.segmentLanded) << c.what;
        for (PlayerBody* b : f.segments) {
            Vec3 p = b->GetTransform().Position();
            // Snapping a position that is on the grid must give it back unchanged, which tests
            // each segment without having to name its cell.
            EXPECT_TRUE(p.Exactly(GameManager::UnitifyPosition(p))) << c.what << ": on the grid";
        }
        // Half a second more at 60 frames a second, to see that a landed snake does not start to
        // fall again.
        f.tw.Frames(30);
        EXPECT_TRUE(f.head->GetTransform().Position().Exactly(At(c.headEnd))) << c.what << ": stays";
    }
}

TEST(PlayerFalling, LostOnlyWhenEveryPieceIsAtTheDeathAltitude) {
    SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {}});
    // The run state is reached through the class and not through the fixture, so it is reset here
    // in case an earlier test has changed it.
    GameManager::ResetRunState();
    f.tw.registry.Component<ShownCount>("ShownCount");
    engine::SceneObject& failPanel = f.tw.Create("FailPanel");
    // Switched off before the counter is attached, so that creating the panel does not count as
    // showing it.
    failPanel.SetActive(false);
    ShownCount& fails = f.tw.Add<ShownCount>(failPanel);
    LevelManager& lm = f.tw.Add<LevelManager>(f.tw.Create("LevelManager"));
    lm.levels.push_back(*f.level);
    lm.failPanel = failPanel;
    f.Start();
    f.Press(Key::D);
    int frames = 0;
    while (!f.head->allComplete) f.tw.Frames(1), ++frames;
    ASSERT_TRUE(f.head->isFalling);
    // Holds the height of the highest piece as it was before the latest frame. When the loop ends
    // this is the last height at which the snake was still falling, so it must lie above -5 even
    // though the whole snake is at or below -5 one frame later.
    float lowestAlive = 0;
    while (f.head->isFalling && frames < 2000) {
        float top = f.head->GetTransform().Position().y;
        for (PlayerBody* b : f.segments) top = std::max(top, b->GetTransform().Position().y);
        lowestAlive = top;
        f.tw.Frames(1);
        ++frames;
    }
    ASSERT_FALSE(f.head->isFalling) << "the loss clears the fall";
    EXPECT_EQ(fails.shown, 1);
    EXPECT_FALSE(f.level->ActiveSelf()) << "the lost level goes";
    EXPECT_GT(lowestAlive, -5.0f) << "still falling while one piece was above -5";
    for (PlayerBody* b : f.segments) EXPECT_LE(b->GetTransform().Position().y, -5.0f);
    EXPECT_LE(f.head->GetTransform().Position().y, -5.0f);
    Vec3 lost = f.head->GetTransform().Position();
    f.tw.Frames(10);
    EXPECT_TRUE(f.head->GetTransform().Position().Exactly(lost)) << "the snake stays where it was lost";
    EXPECT_EQ(fails.shown, 1) << "lost once";
}

TEST(PlayerFalling, ContactsWhileStandingChangeNothing) {
    SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {{0, -1}, {1, -1}, {2, -1}}, {}});
    f.Start();
    f.tw.log.Clear();
    // No key is pressed, so no step ends. Resting on the ground must not by itself write the lines
    // of a landing or of the snapping at a step's end.
    f.tw.Frames(20);
    EXPECT_FALSE(f.tw.log.Contains("touch floor"));
    EXPECT_FALSE(f.tw.log.Contains("start Unitfy"));
}

}  // namespace
}  // namespace game
