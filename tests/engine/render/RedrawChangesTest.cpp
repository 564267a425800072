// Redrawing only what changed: RenderChanges into the last frame's picture gives the
// very bytes a full Render gives, after each kind of change, and redraws nothing when
// nothing changed.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/DrawList.h"
#include "tests/engine/render/RenderTestScene.h"

namespace engine {
namespace {

using namespace render_test;

TEST(RedrawChanges, EachChangeRedrawsAsAFullRenderWouldAndNoChangeRedrawsNothing) {
    RenderTestScene s;
    Sprite art = s.MakeSprite("quadrants", Quadrants());
    SpriteRenderer& a = s.AddSprite("A", art, 0, {-2, 0, 0});
    SpriteRenderer& b = s.AddSprite("B", art, 1, {-1.5f, 0.4f, 0});
    b.color = {1, 1, 1, 0.5f};
    SpriteRenderer& cut = s.AddSprite("Cut", s.MakeSprite("green", Solid(20, 20, green)), 2, {2, 1, 0});
    cut.maskInteraction = MaskInteraction::VisibleOutsideMask;
    SceneObject& maskObj = s.t.Create("Mask");
    maskObj.GetTransform().SetPosition({2.5f, 1.2f, 0});
    maskObj.GetTransform().SetEulerAngles({0, 0, 25});
    s.t.Add<SpriteMask>(maskObj).sprite = s.MakeSprite("white", Solid(10, 10, white));

    struct Step {
        const char* what;
        std::function<void()> change;
        bool redraws;
    };
    const Step steps[] = {
        {"nothing", [] {}, false},
        {"a sprite moves by part of a pixel",
         [&] {
             a.GetTransform().SetPosition({-1.93f, 0.02f, 0});
         },
         true},
        {"a sprite turns",
         [&] {
             b.GetTransform().SetEulerAngles({0, 0, 17});
         },
         true},
        {"a tint",
         [&] {
             b.color = {1, 0.5f, 0.2f, 0.7f};
         },
         true},
        {"the drawing order", [&] { a.sortingOrder = 5; }, true},
        {"the mask moves",
         [&] {
             maskObj.GetTransform().SetPosition({2.2f, 0.9f, 0});
         },
         true},
        {"a sprite goes", [&] { a.Object().SetActive(false); }, true},
        {"nothing again", [] {}, false},
        {"it comes back", [&] { a.Object().SetActive(true); }, true},
    };
    RgbaImage kept(320, 180);
    s.renderer.Render(s.t.world, kept);
    for (const Step& step : steps) {
        step.change();
        const int rows = s.renderer.RenderChanges(s.t.world, kept);
        RgbaImage full(320, 180);
        SceneRenderer fresh(s.assets.Path(), "");
        fresh.Render(s.t.world, full);
        EXPECT_TRUE(kept.rgba == full.rgba) << step.what;
        if (step.redraws) {
            EXPECT_GT(rows, 0) << step.what;
            EXPECT_LT(rows, 180) << step.what << ": only the rows it touches";
        } else {
            EXPECT_EQ(rows, 0) << step.what;
        }
    }
}

TEST(RedrawChanges, ANewSizeOrAListThatDoesNotStartAfreshIsDrawnWhole) {
    DrawList before, after;
    before.Clear(8, 4);
    after.Clear(8, 4);
    DrawCommand dot;
    dot.kind = DrawCommand::Kind::Rect;
    dot.clip = {0, 0, 8, 4};
    dot.color = red;
    dot.x0 = 1, dot.y0 = 1, dot.x1 = 2, dot.y1 = 2;
    before.commands.push_back(dot);
    after.commands.push_back(dot);
    // No fill of the whole target first: the rows outside the change would keep whatever
    // the target held, so all of it is drawn.
    RgbaImage target = Solid(8, 4, blue);
    EXPECT_EQ(CompositeChanges(before, after, target), 4);
    RgbaImage expected = Solid(8, 4, blue);
    Composite(after, expected);
    EXPECT_TRUE(target.rgba == expected.rgba);

    after.Clear(9, 4);
    after.commands.push_back(dot);
    EXPECT_EQ(CompositeChanges(before, after, target), 4);
    EXPECT_EQ(target.width, 9);
}

}  // namespace
}  // namespace engine
