// The press buffer: a press that comes while a step or a fall is under way is kept and made
// the moment the snake rests, by the ordinary rules of a press at rest; a held key repeats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "support/PlayScene.h"
#include "support/SnakeFixture.h"
#include "support/TempDir.h"

namespace game {
namespace {

using engine::Key;
using testing_support::At;
using testing_support::Cell;
using testing_support::SnakeFixture;
using testing_support::SnakeLayout;

// Facing right on a floor: right and up are open, left is backward.
SnakeLayout OnAFloor() {
    SnakeLayout l{{3, 1}, {{2, 1}, {1, 1}}, {}, {}};
    for (int x = 0; x < 9; ++x) l.ground.push_back({x, 0});
    return l;
}

// Runs until every kept press has been made and the snake rests again.
void SettleAll(SnakeFixture& f) {
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(f.FinishStep());
        f.tw.Frames(2);
    }
}

TEST(PressBuffer, PressesDuringAStepAreMadeAtRestNewestFirst) {
    struct Case {
        const char* what;
        std::vector<Key> during;  // pressed one by one during the first step (right)
        Cell end;
        std::string recorded;  // what a guide recording sees: the steps made
    };
    const Case cases[] = {
        {"one press is made at rest", {Key::W}, {4, 2}, "right,up,"},
        {"two presses: only the last", {Key::W, Key::D}, {5, 1}, "right,right,"},
        {"a press refused at rest is dropped", {Key::A}, {4, 1}, "right,"},
        {"a refused newest replaces an older good one", {Key::W, Key::A}, {4, 1}, "right,"},
        {"the pad's buttons go through the same buffer", {}, {4, 2}, "right,up,"},
    };
    for (const Case& c : cases) {
        SnakeFixture f(OnAFloor());
        f.Start();
        f.guide->Recording = true;
        f.Press(Key::D);
        f.tw.Frames(2);
        for (Key k : c.during) {
            f.Press(k);
            f.tw.Frames(2);
        }
        if (c.during.empty()) f.controller->upBtn->Click();
        SettleAll(f);
        EXPECT_EQ(testing_support::SnakeFixture::CellOf(f.head->GetTransform().Position()).x, c.end.x) << c.what;
        EXPECT_EQ(testing_support::SnakeFixture::CellOf(f.head->GetTransform().Position()).y, c.end.y) << c.what;
        EXPECT_EQ(f.guide->path, c.recorded) << c.what;
    }
}

TEST(PressBuffer, AHeldKeyRepeatsAtRestAfterAPause) {
    SnakeFixture f(OnAFloor());
    f.Start();
    engine::Input& in = f.tw.world.GetInput();
    in.HoldKey(Key::D);
    f.tw.Frames(1);
    ASSERT_TRUE(f.head->moving) << "the press itself";
    ASSERT_TRUE(f.FinishStep());
    int resting = 0;
    while (!f.head->moving && resting < 5 * PlayerController::repeatFrames) {
        f.tw.Frames(1);
        ++resting;
    }
    EXPECT_TRUE(f.head->moving) << "the held key stepped again";
    EXPECT_GE(resting, PlayerController::repeatFrames / 2) << "after a pause, not at once";
    in.ReleaseKey(Key::D);
    ASSERT_TRUE(f.FinishStep());
    f.tw.Frames(3 * PlayerController::repeatFrames);
    EXPECT_TRUE(f.head->GetTransform().Position().Exactly(At({5, 1}))) << "two steps, none after the key came up";
}

TEST(PressBuffer, APressDuringAFallIsMadeAfterLanding) {
    testing_support::TempDir dir;
    // Three steps right take the whole snake off the ledge; it drops one row to the floor.
    testing_support::WriteBytes(dir / "fall.txt",
                                "name: Fall\n"
                                "map:\n"
                                "............O\n"
                                ".>>H.........\n"
                                "####.........\n"
                                "....#########\n");
    testing_support::PlaySceneOptions options;
    options.scene.levelFile = dir / "fall.txt";
    options.loadLevel = 0;
    testing_support::PlayScene s(options);
    ASSERT_TRUE(s.Step(Key::D));
    ASSERT_TRUE(s.Step(Key::D));
    s.tw.PressKey(Key::D);
    int frames = 0;
    while (!s.Head()->isFalling && frames++ < 200) s.tw.Frames(1);
    ASSERT_TRUE(s.Head()->isFalling) << "the third step walks off the ledge";
    const engine::Vec3 before = s.Head()->GetTransform().Position();
    s.tw.PressKey(Key::D);  // in the air
    ASSERT_TRUE(s.Settle());
    s.tw.Frames(2);
    ASSERT_TRUE(s.Settle());
    const engine::Vec3 end = s.Head()->GetTransform().Position();
    EXPECT_LT(end.y, before.y) << "it landed first";
    EXPECT_NEAR(end.x - before.x, GameManager::Unit(), 1e-4) << "then made the press kept in the air";
}

}  // namespace
}  // namespace game
