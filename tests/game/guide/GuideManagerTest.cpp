// The guide as the head reaches it: step words while recording, and the hint
// sign that follows a guided player step by step.
#include "game/guide/GuideManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/SnakeFixture.h"

namespace game {
namespace {

using engine::Key;
using engine::SceneObject;
using engine::Vec3;
using testing_support::At;
using testing_support::SnakeFixture;
using testing_support::SnakeLayout;

const float u = GameManager::Unit();

// The step words in both directions. Any length counts: a whole unit and one cell of u name the
// same word. What matches none of the first three, such as the zero vector or the diagonal {u, u,
// 0}, comes out as "right".
TEST(GuideManager, StepWords) {
    struct Case {
        Vec3 direction;
        const char* word;
    };
    const Case cases[] = {{{0, 1, 0}, "up"},    {{0, u, 0}, "up"},    {{0, -1, 0}, "down"},
                          {{0, -u, 0}, "down"}, {{-1, 0, 0}, "left"}, {{-u, 0, 0}, "left"},
                          {{1, 0, 0}, "right"}, {{0, 0, 0}, "right"}, {{u, u, 0}, "right"}};
    for (const Case& c : cases)
        EXPECT_EQ(GuideManager::DirectionToString(c.direction), c.word) << c.direction.ToString();

    struct Back {
        const char* word;
        Vec3 step;
    };
    // Only the four lower-case words are known. "Up", the empty word and "left\r" each fall back
    // to a step right, one cell long, so a damaged record still plays, though differently.
    const Back backs[] = {{"up", {0, u, 0}}, {"down", {0, -u, 0}}, {"left", {-u, 0, 0}}, {"right", {u, 0, 0}},
                          {"Up", {u, 0, 0}}, {"", {u, 0, 0}},      {"left\r", {u, 0, 0}}};
    for (const Back& b : backs) EXPECT_TRUE(GuideManager::StringToDirection(b.word).Exactly(b.step)) << b.word;
}

TEST(GuideManager, RecordingNotesEveryAcceptedStepOnly) {
    SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {}});
    f.Start();
    f.guide->Recording = true;
    // The snake lies to the left of its head, so the first A is refused and notes nothing. After W
    // the body is below the head, and the last A is accepted. Each accepted word is followed by a
    // comma, the last one too.
    const Key keys[] = {Key::D, Key::D, Key::A, Key::W, Key::A};  // the first A is backward
    for (Key k : keys) ASSERT_TRUE(f.Step(k));
    EXPECT_EQ(f.guide->path, "right,right,up,left,");
}

// A started snake whose guide is already showing its first sign. The sign template is set before
// Start, and the path is filled in by hand, so no records file is needed.
struct Guided {
    SnakeFixture f{SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {}}};
    Guided() {
        SceneObject& sign = f.tw.world.CreateObjectIn(f.tw.world.TemplateHolder(), "Sign");
        f.guide->guidingSignTemplate =
            engine::Template(std::make_shared<const engine::TemplateAsset>(engine::TemplateAsset{"Sign", &sign}));
        f.Start();
        // Two steps, right and then up. From the head at {2, 0} the signs belong at {3, 0} and
        // then {3, 1}.
        f.guide->guidePath = {{u, 0, 0}, {0, u, 0}};
        f.guide->guiding = true;
        // No step has been taken yet, so the zero vector is passed. Afterwards the first sign is
        // up and step is 1.
        f.guide->GetNextStep(Vec3::Zero());
    }
    SceneObject* Sign() const { return f.guide->guidingSign.Get(); }
};

TEST(GuideManager, SignShowsTheNextCellAndMovesOnWithTheMatchingStep) {
    Guided g;
    ASSERT_NE(g.Sign(), nullptr);
    EXPECT_EQ(g.Sign()->Parent(), &g.f.head->Object()) << "moves with the head";
    EXPECT_LT(engine::Distance(g.Sign()->GetTransform().Position(), At({3, 0})), 1e-5f);
    // The Ref turns false once its object is gone, which shows that the first sign itself was
    // removed and not moved on.
    engine::Ref<SceneObject> first = g.f.guide->guidingSign;

    g.f.Press(Key::D);
    EXPECT_FALSE(first) << "removed as the step begins";
    ASSERT_TRUE(g.f.FinishStep());
    ASSERT_NE(g.Sign(), nullptr);
    EXPECT_LT(engine::Distance(g.Sign()->GetTransform().Position(), At({3, 1})), 1e-5f);
    EXPECT_EQ(g.f.guide->step, 2);

    ASSERT_TRUE(g.f.Step(Key::W));
    EXPECT_TRUE(g.f.tw.log.Contains("引导完成"));
    EXPECT_FALSE(g.f.guide->Guiding());
    // The last sign may still exist until its removal is carried out, so a sign marked for
    // destruction is accepted as well as none.
    EXPECT_FALSE(g.Sign() && !g.Sign()->DestroyRequested());
}

TEST(GuideManager, LeavingThePathEndsTheGuideAndRefusedStepsChangeNothing) {
    Guided g;
    engine::Ref<SceneObject> shown = g.f.guide->guidingSign;
    g.f.Press(Key::A);  // backward: refused
    g.f.tw.Frames(2);
    ASSERT_TRUE(shown) << "still shown";
    EXPECT_EQ(g.Sign(), shown.Get());
    EXPECT_EQ(g.f.guide->step, 1);

    // Up is a legal move for the snake but not the one the sign asked for, so the whole guide ends
    // and its step and direction are reset.
    ASSERT_TRUE(g.f.Step(Key::W));  // the sign showed right
    EXPECT_FALSE(g.f.guide->Guiding());
    EXPECT_EQ(g.f.guide->step, 0);
    EXPECT_TRUE(g.f.guide->currentGuideDirection.Exactly(Vec3::Zero()));
    g.f.tw.Frames(1);
    EXPECT_EQ(g.Sign(), nullptr);
}

}  // namespace
}  // namespace game
