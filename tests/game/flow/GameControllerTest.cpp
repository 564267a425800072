// The on-screen direction buttons: one press, one step request to the current head.
#include "game/flow/GameController.h"

#include <gtest/gtest.h>

#include "engine/ui/Controls.h"
#include "support/SnakeFixture.h"

namespace game {
namespace {

using engine::Vec3;
using testing_support::At;
using testing_support::SnakeFixture;
using testing_support::SnakeLayout;

TEST(GameController, EachButtonRequestsItsDirectionOnce) {
    struct Case {
        const char* button;
        // A pointer to member, so one loop can reach all four button references of the controller.
        engine::Ref<engine::Button> GameController::*field;
        Vec3 direction;
        bool accepted;  // the head faces right, its first segment on its left
    };
    const Case cases[] = {
        {"up", &GameController::upBtn, Vec3::Up(), true},
        {"down", &GameController::downBtn, Vec3::Down(), true},
        {"left", &GameController::leftBtn, Vec3::Left(), false},
        {"right", &GameController::rightBtn, Vec3::Right(), true},
    };
    for (const Case& c : cases) {
        // The head is at (2, 0) with segments at (1, 0) and (0, 0), so a step left would run into
        // its own first segment and is refused.
        SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {}});
        f.Start();
        (f.controller->*c.field)->Click();
        const Vec3 step = c.direction * GameManager::Unit();
        // The asked direction is stored even when the step is refused; moving and the retreat
        // record tell the two outcomes apart.
        EXPECT_TRUE(f.head->moveDirection.Exactly(step)) << c.button;
        EXPECT_EQ(f.head->moving, c.accepted) << c.button;
        EXPECT_EQ(f.retreat->reateatSteps.size(), c.accepted ? 1u : 0u) << c.button;
        ASSERT_TRUE(f.FinishStep()) << c.button;
        EXPECT_TRUE(f.head->GetTransform().Position().Exactly(c.accepted ? At({2, 0}) + step : At({2, 0}))) << c.button;
    }
}

TEST(GameController, PressDuringAStepIsMadeAtRest) {
    SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {}});
    f.Start();
    f.controller->rightBtn->Click();
    f.tw.Frames(3);
    f.controller->upBtn->Click();
    EXPECT_TRUE(f.head->moveTarget.Exactly(At({3, 0}))) << "the step under way keeps its course";
    ASSERT_TRUE(f.FinishStep());
    // The press made during the first step is kept until the head rests. This frame lets it start,
    // and the second FinishStep takes the head from (3, 0) to (3, 1).
    f.tw.Frames(1);
    ASSERT_TRUE(f.FinishStep());
    EXPECT_TRUE(f.head->GetTransform().Position().Exactly(At({3, 1})));
    EXPECT_EQ(f.retreat->reateatSteps.size(), 2u);
}

TEST(GameController, PressesGoToWhicheverHeadIsCurrent) {
    SnakeFixture f(SnakeLayout{{2, 0}, {{1, 0}, {0, 0}}, {}, {}});
    f.Start();
    // The step right comes before the copy, so both heads stand at (3, 0) and the copy's step up
    // must aim at (3, 1).
    ASSERT_TRUE(f.Step(engine::Key::D));
    // A second level with a head of its own: once it is the live one, the press goes there.
    engine::SceneObject& other = f.tw.world.Copy(*f.level);
    auto* copyHead = other.FindChild("Head")->GetComponent<PlayerController>();
    f.level->SetActive(false);
    // With the first level inactive, CheckInstance has to move the class-wide instance to the
    // copied head before the press.
    PlayerController::CheckInstance();
    ASSERT_EQ(PlayerController::Instance(), copyHead);
    f.tw.Frames(1);
    f.controller->upBtn->Click();
    EXPECT_TRUE(copyHead->moving);
    EXPECT_TRUE(copyHead->moveTarget.Exactly(At({3, 1})));
}

}  // namespace
}  // namespace game
