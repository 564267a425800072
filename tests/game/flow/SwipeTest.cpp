// Swipes on a touch screen: a finger's travel over the play area is one press of the pad
// button of its direction; a finger that went down on a control only presses that control.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiEvents.h"
#include "game/frame/GameManager.h"
#include "support/PlayScene.h"

namespace game {
namespace {

using testing_support::PlayScene;

// A cell's size on the reference screen, as the player sees it.
float CellPixels(PlayScene& s) {
    return GameManager::Unit() * 1080.0f / (2 * engine::Camera::Main(s.tw.world)->orthographicSize);
}

// Puts a finger down at (x, y), drags it by (dx, dy) over a few frames, lifts it, and lets
// the snake settle; the head's x and y in cells moved.
engine::Vec3 Drag(PlayScene& s, float x, float y, float dx, float dy) {
    engine::Input& in = s.tw.world.GetInput();
    const engine::Vec3 before = s.Head()->GetTransform().Position();
    in.FingerDown(7, x, y);
    s.tw.Frames(1);
    for (int i = 1; i <= 4; ++i) {
        in.FingerMoved(7, x + dx * i / 4, y + dy * i / 4);
        s.tw.Frames(1);
    }
    in.FingerUp(7);
    s.tw.Frames(1);
    EXPECT_TRUE(s.Settle());
    return (s.Head()->GetTransform().Position() - before) * (1.0f / GameManager::Unit());
}

TEST(Swipe, TheFingersTravelOverThePlayAreaIsOneStepOfItsDirection) {
    struct Case {
        const char* what;
        float dx, dy;  // in cells on screen
        float stepX, stepY;
    };
    const Case cases[] = {
        {"a half-cell swipe right", 0.5f, 0.1f, 1, 0},
        {"a long swipe right is still one step", 4.0f, 0.5f, 1, 0},
        {"a swipe up (screen y grows down)", 0.1f, -0.6f, 0, 1},
        {"a quarter cell is a tap, not a swipe", 0.25f, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        PlayScene s;
        const float cell = CellPixels(s);
        // The middle of the screen holds no control on the first level.
        ASSERT_EQ(engine::PressTarget(s.tw.world, 960, 540), nullptr);
        const engine::Vec3 moved = Drag(s, 960, 540, c.dx * cell, c.dy * cell);
        EXPECT_FLOAT_EQ(moved.x, c.stepX) << c.what;
        EXPECT_FLOAT_EQ(moved.y, c.stepY) << c.what;
    }
}

TEST(Swipe, AFingerThatPressedAControlMakesNoSecondRequest) {
    PlayScene s;
    const engine::Vec3 pad = s.Find("Canvas/Right").GetComponent<engine::Button>()->Rect().Center();
    engine::Input& in = s.tw.world.GetInput();
    const float x0 = s.Head()->GetTransform().Position().x;
    in.FingerDown(3, pad.x, pad.y);
    s.tw.Frames(1);
    ASSERT_TRUE(s.Settle());
    ASSERT_FLOAT_EQ((s.Head()->GetTransform().Position().x - x0) / GameManager::Unit(), 1) << "the button's press";
    // The finger slides on once its step is done: no second step.
    in.FingerMoved(3, pad.x + CellPixels(s), pad.y);
    s.tw.Frames(2);
    in.FingerUp(3);
    ASSERT_TRUE(s.Settle());
    EXPECT_FLOAT_EQ((s.Head()->GetTransform().Position().x - x0) / GameManager::Unit(), 1);
}

TEST(Swipe, APanelOverThePadStopsSwipesAsItStopsThePad) {
    PlayScene s;
    s.Click("Canvas/Undo");  // with no undo left, the store opens over everything
    ASSERT_NE(engine::PressTarget(s.tw.world, 960, 540), nullptr);
    const engine::Vec3 moved = Drag(s, 960, 540, CellPixels(s), 0);
    EXPECT_FLOAT_EQ(moved.x, 0);
}

}  // namespace
}  // namespace game
