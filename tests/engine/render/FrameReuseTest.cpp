// A frame in which nothing drawn changed keeps the last draw list (no build, no
// compositing); a change of any kind of drawn state makes the next frame draw it, with
// the very bytes a renderer seeing the world for the first time draws.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/data/AnimatorControllerAsset.h"
#include "engine/render/Animator.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Controls.h"
#include "tests/engine/render/RenderTestScene.h"

namespace engine {
namespace {

using namespace render_test;

// One scene, one renderer and one kept picture go through a table of changes, each applied on top
// of those before it, so the order of the cases matters. After a change RenderChanges updates the
// kept picture, and a renderer made on the spot draws the same world in full for comparison.
// ListVersion tells whether a new draw list was built, which must agree with the case's flag. The
// second test uses the same Build to check that a list belongs to one world and is not handed out
// for another.
TEST(FrameReuse, EveryKindOfDrawnChangeIsDrawnAndNothingElseIs) {
    RenderTestScene s;
    Sprite art = s.MakeSprite("quadrants", Quadrants());
    Sprite greenArt = s.MakeSprite("green", Solid(20, 20, green));
    SceneObject& holder = s.t.Create("Holder");
    // Holder is the parent of A, so a later case can move A by turning the holder while A's own
    // transform is left alone.
    SpriteRenderer& a = s.AddSprite("A", art, 0, {-2, 0, 0}, &holder);
    SpriteRenderer& b = s.AddSprite("B", art, 1, {-1.5f, 0.4f, 0});
    SpriteRenderer& cut = s.AddSprite("Cut", greenArt, 2, {2, 1, 0});
    cut.maskInteraction = MaskInteraction::VisibleOutsideMask;
    SceneObject& maskObj = s.t.Create("Mask");
    maskObj.GetTransform().SetPosition({2.5f, 1.2f, 0});
    SpriteMask& mask = s.t.Add<SpriteMask>(maskObj);
    mask.sprite = s.MakeSprite("white", Solid(10, 10, white));

    // An animator showing two frames, one game frame each (60 per second).
    SpriteRenderer& walker = s.AddSprite("Walker", art, 3, {0, -2, 0});
    auto controller = std::make_shared<AnimatorControllerAsset>();
    // The two frames are different sprites, so a single step of the animator changes what Walker
    // shows.
    controller->states = {{"Walk", {art, greenArt}, 60, true}};
    Animator& animator = s.t.Add<Animator>(walker.Object());
    animator.SetController(AnimatorController(controller));

    SceneObject& otherCam = s.t.Create("Other Camera");
    // Stands elsewhere and has another background, so the picture differs clearly once this camera
    // takes over the tag.
    otherCam.GetTransform().SetPosition({3, 0, -10});
    Camera& other = s.t.Add<Camera>(otherCam);
    other.backgroundColor = blue;

    Panel& panel = AddElement<Panel>(s, "Panel", {0, 0, 0}, {0, 0, 0});
    // The image is a child of the panel, so moving or hiding the panel has something visible to
    // act on.
    Image& image = AddElement<Image>(s, "Image", {100, 100, 0}, {300, 200, 0}, &panel.Object());
    image.color = red;
    TextLabel& label = AddElement<TextLabel>(s, "Label", {100, 600, 0}, {800, 200, 0});
    label.text = "Hello";
    label.color = white;
    label.fontSize = 60;
    Button& button = AddElement<Button>(s, "Button", {1000, 600, 0}, {500, 200, 0});
    button.label = "Go";

    int width = 320, height = 180;
    RgbaImage kept(width, height);
    // The first case expects no new list and no redrawn row, which can hold only if a full frame
    // has been drawn before it.
    s.renderer.Render(s.t.world, kept);

    struct Case {
        const char* what;
        std::function<void()> change;
        // True asks for a new draw list. False asks for the same list version and also for zero
        // redrawn rows.
        bool draws;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a transform",
         [&] {
             b.GetTransform().SetPosition({-1.4f, 0.45f, 0});
         },
         true},
        {"a parent's transform",
         [&] {
             holder.GetTransform().SetLocalEulerAngles({0, 0, 20});
         },
         true},
        {"an equal pose written again", [&] { b.GetTransform().SetPosition(b.GetTransform().Position()); }, false},
        {"a sprite", [&] { a.sprite = greenArt; }, true},
        {"a colour",
         [&] {
             a.color = {1, 0.5f, 0.5f, 0.8f};
         },
         true},
        {"a horizontal flip", [&] { b.flipX = true; }, true},
        {"a vertical flip", [&] { b.flipY = true; }, true},
        {"a sorting order", [&] { a.sortingOrder = 7; }, true},
        {"a renderer disabled", [&] { b.SetEnabled(false); }, true},
        {"and enabled", [&] { b.SetEnabled(true); }, true},
        {"an object switched off", [&] { a.Object().SetActive(false); }, true},
        {"a mask interaction", [&] { cut.maskInteraction = MaskInteraction::VisibleInsideMask; }, true},
        {"a mask moves",
         [&] {
             maskObj.GetTransform().SetPosition({2.2f, 0.9f, 0});
         },
         true},
        {"a mask's range",
         [&] {
             // Cut has sorting order 2, so a range that ends at 1 no longer takes it in and the
             // mask stops acting on it.
             mask.isCustomRange = true;
             mask.frontSortingOrder = 1;
         },
         true},
        {"a mask's sprite", [&] { mask.sprite = art; }, true},
        {"an animator's next frame", [&] { s.t.Frames(1); }, true},
        {"the camera moves",
         [&] {
             s.camera->GetTransform().SetPosition({0.5f, 0.25f, -10});
         },
         true},
        {"the camera zooms", [&] { s.camera->orthographicSize = 3; }, true},
        {"the background", [&] { s.camera->backgroundColor = green; }, true},
        {"another camera becomes the main one",
         [&] {
             // Both tags change within one case, so no frame is drawn with two main cameras or
             // with none.
             s.camera->Object().SetTag("Untagged");
             otherCam.SetTag("MainCamera");
         },
         true},
        {"the size", [&] { width = 400, height = 180; }, true},
        {"an image's colour", [&] { image.color = green; }, true},
        {"a parent element's offset",
         [&] {
             panel.offset = {40, 20, 0};
         },
         true},
        {"an element's size",
         [&] {
             image.size = {200, 300, 0};
         },
         true},
        {"a text", [&] { label.text = "Hello again"; }, true},
        {"a text's colour", [&] { label.color = red; }, true},
        {"a text's size", [&] { label.fontSize = 40; }, true},
        {"a text's alignment", [&] { label.alignment = TextAlignment::Left; }, true},
        {"a button's label", [&] { button.label = "Stop"; }, true},
        {"a button pressed", [&] { button.Click(); }, true},
        {"its pressed look ends",
         [&] {
             // Frames also step the animator; what matters is the look of the button after them.
             animator.SetController({});
             // Runs as many frames as the pressed look lasts, so the button is back to its usual
             // look when the picture is compared.
             s.t.Frames(Button::pressedFrames);
         },
         true},
        {"a button made inert", [&] { button.interactable = false; }, true},
        {"an element disabled", [&] { label.SetEnabled(false); }, true},
        {"a panel hidden", [&] { panel.Hide(); }, true},
        {"nothing at last", [] {}, false},
    };
    for (const Case& c : cases) {
        // Read before the change and before the full Render of a new size, because that Render may
        // already build the new list and the version has to be seen to move across both.
        const unsigned long long before = s.renderer.ListVersion();
        c.change();
        // Only the size case gets here, when 320 x 180 becomes 400 x 180. The old picture cannot
        // be carried over, so a new one is drawn whole and RenderChanges then works on a picture
        // of the right size.
        if (kept.width != width || kept.height != height)
            kept = RgbaImage(width, height), s.renderer.Render(s.t.world, kept);
        // The picture must hold the frame this renderer drew last, since rows that are not redrawn
        // keep the bytes already in it.
        const int rows = s.renderer.RenderChanges(s.t.world, kept);
        RgbaImage full(width, height);
        // A new renderer for each case has no earlier list to reuse, so its picture is the
        // reference for the kept one.
        SceneRenderer fresh(s.assets.Path(), FindSystemFont());
        fresh.Render(s.t.world, full);
        EXPECT_TRUE(kept.rgba == full.rgba) << c.what;
        if (c.draws) {
            EXPECT_NE(s.renderer.ListVersion(), before) << c.what;
        } else {
            EXPECT_EQ(s.renderer.ListVersion(), before) << c.what << ": no new list";
            EXPECT_EQ(rows, 0) << c.what;
        }
    }
}

TEST(FrameReuse, ABuildOfAnotherWorldAtTheSameVersionsIsMadeAnew) {
    // Two worlds at the same hierarchy and pose versions: the renderer must not take one for the other.
    auto first = std::make_unique<RenderTestScene>();
    // Both scenes go through the same calls, so their version counters agree; only the sprite's
    // position, x = 0 here and x = 2 in the other, tells the two drawings apart.
    first->AddSprite("A", first->MakeSprite("red", Solid(10, 10, red)), 0);
    RenderTestScene second;
    second.AddSprite("A", second.MakeSprite("red", Solid(10, 10, red)), 0, {2, 0, 0});
    SceneRenderer renderer(first->assets.Path(), "");
    // Taken as a copy on purpose: if the second Build refills the list the renderer holds, a
    // reference would show the new content and the comparison would set the list against itself.
    const DrawList one = renderer.Build(first->t.world, 320, 180);
    const DrawList& two = renderer.Build(second.t.world, 320, 180);
    EXPECT_FALSE(SameDrawing(one, two));
}

}  // namespace
}  // namespace engine
