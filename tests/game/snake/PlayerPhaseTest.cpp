// What the head says the snake is doing, frame by frame, through whole steps played
// by key: the phases come in the order of play.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/data/AssetStore.h"
#include "support/SnakeFixture.h"

namespace game {
namespace {

using engine::Key;
using Phase = PlayerController::SnakePhase;
using testing_support::At;
using testing_support::Cell;
using testing_support::SnakeFixture;
using testing_support::SnakeLayout;
using testing_support::TestWorld;

const char* Name(Phase p) {
    switch (p) {
        case Phase::Idle: return "idle";
        case Phase::Stepping: return "stepping";
        case Phase::Falling: return "falling";
        case Phase::Teleporting: return "teleporting";
    }
    return "?";
}

TEST(PlayerPhase, PhasesFollowTheOrderOfPlay) {
    const std::vector<Cell> floor = {{-1, -1}, {0, -1}, {1, -1}, {2, -1}, {3, -1}, {4, -1}};
    struct Case {
        const char* what;
        Cell head;  // facing right, two segments behind it on the same row
        std::optional<Cell> gate;
        std::vector<Phase> seen;  // each change of phase, from before the press
    };
    const Case cases[] = {
        // Even on the floor: every step declares a fall, which the floor's contact ends.
        {"a step above the floor falls onto it",
         {2, 2},
         std::nullopt,
         {Phase::Idle, Phase::Stepping, Phase::Falling, Phase::Idle}},
        {"a step into the gate is followed by the pull, for good",
         {2, 0},
         Cell{3, 0},
         {Phase::Idle, Phase::Stepping, Phase::Teleporting}},
    };
    for (const Case& c : cases) {
        SnakeFixture f(SnakeLayout{c.head, {{c.head.x - 1, c.head.y}, {c.head.x - 2, c.head.y}}, floor, {}});
        engine::AssetStore store(f.tw.world, TestWorld::AssetsDir());
        if (c.gate) {
            auto gate = store.FindTemplate("Gate");
            ASSERT_TRUE(gate.Ok()) << gate.ErrorMessage();
            f.tw.world.Instantiate(gate.Value(), f.level, At(*c.gate));
        }
        f.Start();
        std::vector<Phase> seen = {f.head->Phase()};
        f.Press(Key::D);
        for (int i = 0; i < 400; ++i) {
            const Phase p = f.head->Phase();
            if (p != seen.back()) seen.push_back(p);
            f.tw.Frames(1);
        }
        std::vector<std::string> names, expected;
        for (Phase p : seen) names.push_back(Name(p));
        for (Phase p : c.seen) expected.push_back(Name(p));
        EXPECT_EQ(names, expected) << c.what;
    }
}

}  // namespace
}  // namespace game
