// The arrow keys steer the head as W, A, S, D do, and are read after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SnakeFixture.h"

namespace game {
namespace {

using engine::Key;
using testing_support::At;
using testing_support::Cell;
using testing_support::SnakeFixture;
using testing_support::SnakeLayout;

// Facing right in open space: up, down and right step; left would reverse and is refused.
SnakeLayout Open() { return {{2, 2}, {{1, 2}, {0, 2}}, {}, {}}; }

std::string Name(Key k) {
    const char* names[] = {"W", "A", "S", "D", "Up", "Down", "Left", "Right"};
    return static_cast<int>(k) < 8 ? names[static_cast<int>(k)] : "other";
}

TEST(PlayerKeys, ArrowsStepTheHeadAsTheLetters) {
    struct Case {
        Key letter, arrow;
        Cell to;
    };
    const Case cases[] = {{Key::W, Key::Up, {2, 3}},
                          {Key::S, Key::Down, {2, 1}},
                          {Key::D, Key::Right, {3, 2}},
                          {Key::A, Key::Left, {2, 2}}};  // refused: the head stays
    for (const Case& c : cases) {
        for (Key k : {c.letter, c.arrow}) {
            SnakeFixture f(Open());
            f.Start();
            ASSERT_TRUE(f.Step(k)) << Name(k);
            EXPECT_TRUE(f.head->GetTransform().Position().Exactly(At(c.to)))
                << Name(k) << ": head at " << f.head->GetTransform().Position().ToString();
        }
    }
}

TEST(PlayerKeys, InOneFrameTheFirstAcceptedKeyInReadingOrderWins) {
    // Read as W, A, S, D, then Up, Left, Down, Right; once a step starts the rest are refused.
    struct Case {
        std::vector<Key> down;
        Cell to;
    };
    const Case cases[] = {
        {{Key::D, Key::Up}, {3, 2}},  // the letter before the arrow
        {{Key::Up, Key::D}, {3, 2}},  // whatever order they went down in
        {{Key::Right, Key::W}, {2, 3}},
        {{Key::Right, Key::Up}, {2, 3}},  // Up before Right among the arrows
        {{Key::Down, Key::Left}, {2, 1}},
        {{Key::A, Key::Up}, {2, 3}},  // A is refused (a reversal), so Up is the first accepted
    };
    for (const Case& c : cases) {
        SnakeFixture f(Open());
        f.Start();
        std::string keys;
        for (Key k : c.down) {
            f.tw.world.GetInput().PressKey(k);
            keys += Name(k) + " ";
        }
        f.tw.Frames(1);
        ASSERT_TRUE(f.FinishStep()) << keys;
        EXPECT_TRUE(f.head->GetTransform().Position().Exactly(At(c.to)))
            << keys << ": head at " << f.head->GetTransform().Position().ToString();
    }
}

}  // namespace
}  // namespace game
