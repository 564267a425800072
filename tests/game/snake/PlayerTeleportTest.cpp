// Leaving through the gate (the level's own Gate template): the step that enters
// ends first, then the head hides and the segments go in one per chain step; the
// level is won once, at the end or when one segment keeps the pull waiting too long.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/AssetStore.h"
#include "engine/physics/Physics.h"
#include "engine/render/Sprites.h"
#include "game/flow/LevelManager.h"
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
using testing_support::TestWorld;

// A snake facing right at (2,0), three segments behind it, on a floor.
SnakeLayout Row(std::vector<Cell> segments = {{1, 0}, {0, 0}, {-1, 0}}) {
    return {{2, 0}, segments, {{-1, -1}, {0, -1}, {1, -1}, {2, -1}, {3, -1}, {4, -1}}, {}};
}

// The snake's level with a gate from the level template and, unless left out, a
// level manager that lists no levels (so winning closes nothing).
struct GateScene {
    GateScene(const SnakeLayout& layout, Cell gateCell, bool withLevelManager = true)
        : f(layout), store(f.tw.world, TestWorld::AssetsDir()) {
        auto t = store.FindTemplate("Gate");
        if (!t.Ok()) {
            ADD_FAILURE() << t.ErrorMessage();
            return;
        }
        gate = &f.tw.world.Instantiate(t.Value(), f.level, At(gateCell));
        if (withLevelManager) levels = &f.tw.Create("Levels").AddComponent<LevelManager>();
        f.Start();
        if (levels) levels->currentLevel = levels->reachedLevel = 0;  // each win moves it on by one
    }

    PlayerController& Head() const { return *f.head; }
    int Hidden() const {
        int n = 0;
        for (PlayerBody* b : f.segments) n += b->renderer->Enabled() ? 0 : 1;
        return n;
    }
    bool Done() const { return f.head->teleporting && !f.head->teleportTask && !f.head->allowContinueTask; }
    /// Runs frames until the teleport has started; false after limit frames.
    bool RunUntilTeleporting(int limit = 200) {
        for (int i = 0; i < limit && !f.head->teleporting; ++i) f.tw.Frames(1);
        return f.head->teleporting;
    }
    bool RunUntilDone(int limit = 2000) {
        for (int i = 0; i < limit && !Done(); ++i) f.tw.Frames(1);
        return Done();
    }

    SnakeFixture f;
    engine::AssetStore store;
    SceneObject* gate = nullptr;
    LevelManager* levels = nullptr;
};

TEST(PlayerTeleport, StraightStepEndsFirstThenOneMoreSegmentHidesAfterEachChainStep) {
    GateScene g(Row(), {3, 0});
    ASSERT_NE(g.gate, nullptr);
    PlayerController& head = g.Head();
    g.f.tw.log.Clear();
    g.f.Press(Key::D);
    ASSERT_TRUE(g.RunUntilTeleporting());

    // The step ended as any step does (its fall declared), and only then did the
    // pull start: had it run first, the step's end would have left the snake falling.
    EXPECT_EQ(g.f.tw.log.Count("end of all complete callback"), 1);
    EXPECT_FALSE(head.isFalling);
    EXPECT_FALSE(head.allComplete);
    EXPECT_TRUE(head.allowContinueTask);
    EXPECT_TRUE(head.GetTransform().Position().Exactly(At({3, 0})));
    EXPECT_FALSE(head.renderer->Enabled());
    EXPECT_EQ(g.Hidden(), 0);
    const int stepEnds = g.f.tw.log.Count("AllComplete2");

    std::vector<int> chainStepsAtEachHide;
    for (int i = 0; i < 2000 && g.Hidden() < 3; ++i) {
        const int before = g.Hidden();
        g.f.tw.Frames(1);
        const int now = g.Hidden();
        if (now == before) continue;
        ASSERT_EQ(now, before + 1) << "one segment at a time";
        for (int k = 0; k < now; ++k) EXPECT_FALSE(g.f.segments[k]->renderer->Enabled()) << "in chain order";
        PlayerBody& in = *g.f.segments[now - 1];
        EXPECT_TRUE(in.teleportComplete);
        EXPECT_TRUE(in.GetTransform().Position().Exactly(At({3, 0}))) << "hidden in the gate's cell";
        if (now < 3) {
            // Its pass started as this one was hidden: from the cell before the gate.
            const PlayerBody& next = *g.f.segments[now];
            EXPECT_TRUE(next.moveTarget.Exactly(At({3, 0})));
            EXPECT_TRUE((next.moveTarget - next.moveDirection).Exactly(At({2, 0})));
            EXPECT_FALSE(g.levels->wined);
        }
        chainStepsAtEachHide.push_back(g.f.tw.log.Count("AllComplete2") - stepEnds);
    }
    EXPECT_EQ(chainStepsAtEachHide, (std::vector<int>{1, 2, 3}));

    // Through: the level won once, the head kept in its teleported state.
    EXPECT_TRUE(g.Done());
    EXPECT_TRUE(g.levels->wined);
    EXPECT_EQ(g.levels->currentLevel, 1);
    EXPECT_FALSE(head.allComplete);
    g.f.Press(Key::D);
    g.f.tw.Frames(20);
    EXPECT_TRUE(head.GetTransform().Position().Exactly(At({3, 0}))) << "no step after the gate";
    EXPECT_EQ(g.levels->currentLevel, 1);
}

TEST(PlayerTeleport, EveryPieceGlidesInAndTheWinWaitsForTheTail) {
    const std::vector<Cell> floor = Row().ground;
    struct Case {
        const char* what;
        SnakeLayout layout;
        Cell gate;
        Key key;
    };
    const Case cases[] = {
        {"straight", Row(), {3, 0}, Key::D},
        {"from a bend", Row(), {2, 1}, Key::W},
        {"from a bend, the tail right behind it", Row({{1, 0}, {0, 0}}), {2, 1}, Key::W},
        {"with the tail laid in a bend", {{2, 0}, {{1, 0}, {0, 0}, {0, 1}}, floor, {}}, {3, 0}, Key::D},
        {"by a fall", {{2, 1}, {{1, 1}, {0, 1}}, {{3, -1}, {0, -4}, {1, -4}, {2, -4}}, {}}, {3, 0}, Key::D},
    };
    for (const Case& c : cases) {
        GateScene g(c.layout, c.gate);
        ASSERT_NE(g.gate, nullptr);
        const std::size_t n = g.f.segments.size();
        const Vec3 gate = At(c.gate);
        g.f.Press(c.key);
        ASSERT_TRUE(g.RunUntilTeleporting()) << c.what;

        // Frames each segment spends on its way into the gate's cell, neither before it nor in it.
        std::vector<int> gliding(n, 0);
        int hiddenAtWin = -1;
        for (int i = 0; i < 2000 && !g.Done(); ++i) {
            g.f.tw.Frames(1);
            for (std::size_t k = 0; k < n; ++k) {
                const float d = engine::Distance(g.f.segments[k]->GetTransform().Position(), gate);
                if (d > 0.01f && d < 0.55f) ++gliding[k];
            }
            if (g.levels->wined && hiddenAtWin < 0) hiddenAtWin = g.Hidden();
        }
        EXPECT_TRUE(g.Done()) << c.what;
        EXPECT_EQ(hiddenAtWin, static_cast<int>(n)) << c.what << ": won when the last segment is in";
        for (std::size_t k = 0; k < n; ++k) {
            PlayerBody& b = *g.f.segments[k];
            EXPECT_GE(gliding[k], 8) << c.what << ": " << b.Object().Name() << " glides in, not jumps";
            EXPECT_TRUE(b.GetTransform().Position().Exactly(gate)) << c.what << ": " << b.Object().Name();
            EXPECT_FALSE(b.Following()) << c.what << ": " << b.Object().Name();
        }
        EXPECT_TRUE(g.f.Corners().empty()) << c.what << ": no corner piece is left behind";
    }
}

TEST(PlayerTeleport, FallingIntoTheGateSnapsTheSnakeAndPullsItIn) {
    // The gate stands on a floor under the cell the head steps into; nothing else
    // is under the snake, so the step's fall carries it down onto the gate.
    SnakeLayout layout{{2, 1}, {{1, 1}, {0, 1}}, {{3, -1}, {0, -4}, {1, -4}, {2, -4}}, {}};
    GateScene g(layout, {3, 0});
    ASSERT_NE(g.gate, nullptr);
    PlayerController& head = g.Head();
    g.f.Press(Key::D);
    ASSERT_TRUE(g.RunUntilTeleporting());

    EXPECT_TRUE(head.GetTransform().Position().Exactly(At({3, 0})))
        << "snapped into the gate's cell: " << head.GetTransform().Position().ToString();
    EXPECT_FALSE(head.isFalling);
    for (PlayerBody* b : g.f.segments) EXPECT_EQ(b->GetTransform().Position().y, 0.0f) << "snapped with it";

    ASSERT_TRUE(g.RunUntilDone());
    EXPECT_TRUE(head.GetTransform().Position().Exactly(At({3, 0}))) << "fell no further";
    EXPECT_EQ(g.Hidden(), 2);
    for (PlayerBody* b : g.f.segments) EXPECT_TRUE(b->GetTransform().Position().Exactly(At({3, 0})));
    EXPECT_TRUE(g.levels->wined);
    EXPECT_EQ(g.levels->currentLevel, 1);
}

TEST(PlayerTeleport, SlowSegmentWinsOnThe61stFrameOfWaiting) {
    struct Case {
        const char* what;
        bool listLevel;  // the level manager closes the level when it is won
    };
    const Case cases[] = {{"the pull goes on and finishes", false}, {"the pull ends with its level", true}};
    for (const Case& c : cases) {
        GateScene g(Row({{1, 0}, {0, 0}}), {3, 0});
        ASSERT_NE(g.gate, nullptr);
        if (c.listLevel) g.levels->levels = {engine::Ref<SceneObject>(*g.f.level)};
        g.f.Press(Key::D);
        ASSERT_TRUE(g.RunUntilTeleporting()) << c.what;
        // Slow enough that the first segment needs far more than 60 frames to go in.
        g.Head().speed = 250;
        g.f.tw.Frames(59);
        EXPECT_FALSE(g.levels->wined) << c.what << ": 60 frames of waiting";
        g.f.tw.Frames(1);
        EXPECT_TRUE(g.levels->wined) << c.what << ": the 61st";
        EXPECT_EQ(g.Hidden(), 0) << c.what << ": the segment is still on its way";
        EXPECT_EQ(g.levels->currentLevel, 1) << c.what;

        if (!c.listLevel) {
            ASSERT_TRUE(g.RunUntilDone()) << c.what;
            EXPECT_EQ(g.Hidden(), 2) << c.what;
        } else {
            g.f.tw.Frames(400);
            EXPECT_FALSE(g.f.level->ActiveInHierarchy()) << c.what;
        }
        EXPECT_EQ(g.levels->currentLevel, 1) << c.what << ": won once";
    }
}

TEST(PlayerTeleport, SecondEntryDuringThePullIsIgnored) {
    GateScene g(Row(), {3, 0});
    ASSERT_NE(g.gate, nullptr);
    PlayerController& head = g.Head();
    g.f.Press(Key::D);
    ASSERT_TRUE(g.RunUntilTeleporting());
    g.f.tw.Frames(3);
    const std::size_t listeners = head.allCompleteEvent.Count();
    const int snaps = g.f.tw.log.Count("Unitify distance");

    engine::Contact again;
    again.otherObject = *g.gate;
    head.OnTriggerEnter(again);
    EXPECT_EQ(head.allCompleteEvent.Count(), listeners);
    EXPECT_EQ(g.f.tw.log.Count("Unitify distance"), snaps) << "no second snap";

    ASSERT_TRUE(g.RunUntilDone());
    EXPECT_EQ(g.Hidden(), 3);
    EXPECT_EQ(g.levels->currentLevel, 1);
}

TEST(PlayerTeleport, StepRequestsDuringThePullAreRefused) {
    GateScene g(Row(), {3, 0});
    ASSERT_NE(g.gate, nullptr);
    g.f.Press(Key::D);
    ASSERT_TRUE(g.RunUntilTeleporting());
    // Every frame, a key and an on-screen button alike.
    for (int i = 0; i < 400 && !g.Done(); ++i) {
        g.Head().MoveForwad(Vec3::Up());
        g.f.Press(i % 2 ? Key::W : Key::D);
    }
    ASSERT_TRUE(g.Done());
    EXPECT_TRUE(g.Head().GetTransform().Position().Exactly(At({3, 0})));
    EXPECT_FALSE(g.Head().moving);
    EXPECT_EQ(g.Hidden(), 3);
}

TEST(PlayerTeleport, OnlyTheGatesOwnCellReachesItsTrigger) {
    struct Case {
        const char* what;
        Cell gate;
        bool step;  // one step by key, or a snake that only stands there
        Key key;
        bool enters;
        const char* tag = "WarmHole";
    };
    const Case cases[] = {
        {"gate above the head", {2, 1}, false, Key::D, false},
        {"gate above a segment", {1, 1}, false, Key::D, false},
        {"gate diagonal to the head", {3, 1}, false, Key::D, false},
        {"gate beside the head", {3, 0}, false, Key::D, false},
        {"stepping past, the gate above the target", {3, 1}, true, Key::D, false},
        // The head swings round a corner of its cell; its corners sweep into the cell ahead.
        {"turning up beside the gate ahead", {3, 0}, true, Key::W, false},
        {"turning up, the gate beside the target", {3, 1}, true, Key::W, false},
        {"stepping in", {3, 0}, true, Key::D, true},
        {"turning in", {2, 1}, true, Key::W, true},
        {"stepping into a trigger of another kind", {3, 0}, true, Key::D, false, "Untagged"},
    };
    for (const Case& c : cases) {
        GateScene g(Row({{1, 0}, {0, 0}}), c.gate, false);
        ASSERT_NE(g.gate, nullptr);
        g.gate->SetTag(c.tag);
        if (c.step) g.f.Press(c.key);
        g.f.tw.Frames(60);
        EXPECT_EQ(g.Head().teleporting, c.enters) << c.what;
        EXPECT_EQ(g.Head().renderer->Enabled(), !c.enters) << c.what;
    }
}

TEST(PlayerTeleport, SnakeWithoutSegmentsIsWonAtOnce) {
    // The level manager closes the level as it is won: from inside the end of the
    // step, or from inside the physics engine's report of the entry.
    struct Case {
        const char* what;
        Cell head;
        std::vector<Cell> ground;
    };
    const Case cases[] = {
        {"stepping in", {2, 0}, {{2, -1}, {3, -1}}},
        {"falling in", {2, 1}, {{2, 0}, {3, -1}}},
    };
    for (const Case& c : cases) {
        GateScene g(SnakeLayout{c.head, {}, c.ground, {}}, {3, 0});
        ASSERT_NE(g.gate, nullptr);
        g.levels->levels = {engine::Ref<SceneObject>(*g.f.level)};
        g.f.Press(Key::D);
        ASSERT_TRUE(g.RunUntilTeleporting()) << c.what;
        EXPECT_TRUE(g.Done()) << c.what;
        EXPECT_TRUE(g.levels->wined) << c.what;
        EXPECT_FALSE(g.f.level->ActiveInHierarchy()) << c.what;
        g.f.tw.Frames(20);
        EXPECT_EQ(g.levels->currentLevel, 1) << c.what << ": won once";
    }
}

TEST(PlayerTeleport, LevelPlayedOnItsOwnJustGoesThrough) {
    // No level manager: nobody to win for, including the 61-frame rule.
    GateScene g(Row(), {3, 0}, false);
    ASSERT_NE(g.gate, nullptr);
    ASSERT_EQ(LevelManager::Instance(), nullptr);
    g.f.Press(Key::D);
    ASSERT_TRUE(g.RunUntilTeleporting());
    g.Head().speed = 250;
    ASSERT_TRUE(g.RunUntilDone(4000));
    EXPECT_EQ(g.Hidden(), 3);
    EXPECT_FALSE(g.Head().renderer->Enabled());
}

}  // namespace
}  // namespace game
