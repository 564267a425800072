/*
 * Draws small scenes into an image in memory and compares single pixels with the colours expected
 * at those world points, covering layering, transforms, blending, masks, letterboxing and
 * unreadable images. A scene test places sprites and masks in a RenderTestScene, calls Draw, and
 * looks points up through AtWorld or, where the target has another shape, by pixel. Table-driven
 * scene tests build a new scene for each case, so cached images, log lines and objects of one case
 * cannot affect the next. The viewport mapping and the PNG writer are tested directly, without a
 * scene.
 */
#include "engine/render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestScene.h"
#include "engine/core/Quat.h"

namespace engine {
namespace {

using namespace render_test;

// The three sprites share a centre but differ in what they leave visible: the front one is clear
// in its lower half, so the segment shows there, and the back one is two units wide, so it shows
// at x = 0.75, beyond the half unit the others reach.
TEST(SceneRender, SortingOrdersPutTheFrontOfABlockOverASegmentOverTheBlocksBack) {
    RenderTestScene s;
    RgbaImage topHalf = Solid(10, 10, clear);
    // The image has 400 bytes, so the first 200 are its upper five rows. Setting bytes 0 and 3 of
    // each texel makes them opaque red, because Solid left the other channels at zero.
    for (std::size_t i = 0; i < topHalf.rgba.size() / 2; i += 4) topHalf.rgba[i] = topHalf.rgba[i + 3] = 255;
    // Created front first, so hierarchy order alone would get every layer wrong.
    s.AddSprite("Front", s.MakeSprite("front", topHalf), 1);
    s.AddSprite("Segment", s.MakeSprite("segment", Solid(10, 10, green)), 0);
    s.AddSprite("Back", s.MakeSprite("back", Solid(20, 20, blue)), -1);
    RgbaImage img = s.Draw();
    EXPECT_TRUE(Near(AtWorld(img, 0, 0.25f), red));
    EXPECT_TRUE(Near(AtWorld(img, 0, -0.25f), green));
    EXPECT_TRUE(Near(AtWorld(img, 0.75f, 0), blue));
    EXPECT_TRUE(Near(AtWorld(img, 2, 0), background));
}

TEST(SceneRender, EqualOrdersDrawLaterInTheHierarchyOnTop) {
    struct Case {
        const char* name;
        bool secondUnderFirst;  // the second object is a child of the first
        bool swapOrders;        // the first gets order 1, which then wins
        Color expected;
    };
    const Case cases[] = {
        {"two roots", false, false, green},
        {"a child after its parent", true, false, green},
        {"a higher order earlier", false, true, red},
    };
    // Both sprites are one unit square at the origin, so the centre pixel shows whichever was
    // drawn last.
    for (const Case& c : cases) {
        RenderTestScene s;
        SpriteRenderer& first = s.AddSprite("First", s.MakeSprite("red", Solid(10, 10, red)), 0);
        s.AddSprite("Second", s.MakeSprite("green", Solid(10, 10, green)), 0, {},
                    c.secondUnderFirst ? &first.Object() : nullptr);
        if (c.swapOrders) first.sortingOrder = 1;
        EXPECT_TRUE(Near(AtWorld(s.Draw(), 0, 0), c.expected)) << c.name;
    }
}

// The expected letters follow the image's corners. A quarter turn about z is counterclockwise, so
// the green upper right corner moves to the upper left and "RGBW" reads "GWRB". With the pivot at
// the bottom left the image spans 0 to 1 on both axes, so just the up-right sample hits it, in its
// blue lower left quarter.
TEST(SceneRender, TheObjectsWholeTransformTurnsMirrorsAndPlacesTheImage) {
    struct Case {
        const char* name;
        Vec3 euler;
        bool flipX, flipY;
        Vec3 pivot;
        bool underTurnedParent;  // a parent turned a quarter about z holds the sprite
        const char* expected;    // at up-left, up-right, down-left, down-right of the origin
    };
    const Case cases[] = {
        {"as drawn", {}, false, false, {0.5f, 0.5f, 0}, false, "RGBW"},
        {"half-turn about x (a mirrored corner)", {180, 0, 0}, false, false, {0.5f, 0.5f, 0}, false, "BWRG"},
        {"half-turn about y", {0, 180, 0}, false, false, {0.5f, 0.5f, 0}, false, "GRWB"},
        {"quarter turn about z", {0, 0, 90}, false, false, {0.5f, 0.5f, 0}, false, "GWRB"},
        {"quarter turn of the parent", {}, false, false, {0.5f, 0.5f, 0}, true, "GWRB"},
        {"flipX", {}, true, false, {0.5f, 0.5f, 0}, false, "GRWB"},
        {"flipY", {}, false, true, {0.5f, 0.5f, 0}, false, "BWRG"},
        {"pivot at the bottom left", {}, false, false, {0, 0, 0}, false, ".B.."},
    };
    // A blended or otherwise unexpected colour becomes '?', so a failed comparison shows at which
    // corner it was found.
    auto code = [](Color c) {
        if (Close(c, red)) return 'R';
        if (Close(c, green)) return 'G';
        if (Close(c, blue)) return 'B';
        if (Close(c, white)) return 'W';
        if (Close(c, background)) return '.';
        return '?';
    };
    for (const Case& c : cases) {
        RenderTestScene s;
        SceneObject* parent = nullptr;
        if (c.underTurnedParent) {
            parent = &s.t.Create("Parent");
            parent->GetTransform().SetEulerAngles({0, 0, 90});
        }
        SpriteRenderer& r = s.AddSprite("Piece", s.MakeSprite("quads", Quadrants(), c.pivot), 0, {}, parent);
        // The angles are set locally so that a turned parent still counts; zero world angles would
        // cancel its quarter turn.
        r.GetTransform().SetLocalEulerAngles(c.euler);
        r.flipX = c.flipX;
        r.flipY = c.flipY;
        RgbaImage img = s.Draw();
        // A quarter unit is 5 pixels, so the samples sit at the middle of the drawn quarters, such
        // as pixel (155, 85) for up-left, clear of the edges between colours.
        std::string got{code(AtWorld(img, -0.25f, 0.25f)), code(AtWorld(img, 0.25f, 0.25f)),
                        code(AtWorld(img, -0.25f, -0.25f)), code(AtWorld(img, 0.25f, -0.25f))};
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// Scales multiply down the hierarchy: 1.5 under a parent scaled by 2 makes the one-unit image 3
// units wide, which is 3 * 20 = 60 pixels.
TEST(SceneRender, ScaleStretchesASegment) {
    struct Case {
        float scaleX, parentScaleX;
        int width;  // pixels covered along the row through the centre
    };
    const Case cases[] = {{1, 1, 20}, {1.5f, 1, 30}, {1.5f, 2, 60}};
    for (const Case& c : cases) {
        RenderTestScene s;
        SceneObject& parent = s.t.Create("Parent");
        parent.GetTransform().SetLocalScale({c.parentScaleX, 1, 1});
        SpriteRenderer& r = s.AddSprite("Segment", s.MakeSprite("segment", Solid(10, 10, green)), 0, {}, &parent);
        r.GetTransform().SetLocalScale({c.scaleX, 1, 1});
        RgbaImage img = s.Draw();
        int covered = 0;
        for (int x = 0; x < img.width; ++x) covered += Close(img.At(x, 90), green) ? 1 : 0;
        EXPECT_EQ(covered, c.width) << c.scaleX << " under " << c.parentScaleX;
    }
}

// Red comes to 0.5 * 1 + 0.5 * 0.2 = 0.6, green to 0.5 * 0.5 + 0.1 = 0.35 and blue to 0 + 0.1. The
// result stays opaque because the background is.
TEST(SceneRender, ColourMultipliesAndTranslucentSpritesBlendOver) {
    RenderTestScene s;
    SpriteRenderer& r = s.AddSprite("Glass", s.MakeSprite("white", Solid(10, 10, white)), 0);
    r.color = {1, 0.5f, 0, 0.5f};
    // Half of (1, 0.5, 0) over half of the background grey.
    EXPECT_TRUE(Near(AtWorld(s.Draw(), 0, 0), {0.6f, 0.35f, 0.1f, 1}));
}

// The piece has order 0. A custom range from -1 to 0 takes it in, while 0 to 1 does not, since the
// back limit is exclusive. A renderer visible inside masks disappears entirely when no mask covers
// its order, whereas one visible outside them is then drawn whole.
TEST(SceneRender, MasksCutRenderersThatInteractWithThemAtCoveredOrders) {
    // Disabled switches off the mask component and Inactive its whole object; Faint keeps both on
    // but gives the image an alpha of 0.4, too low to count as part of the shape.
    enum class MaskState { Plain, Disabled, Inactive, Faint };
    struct Case {
        const char* name;
        MaskInteraction interaction;
        bool customRange;
        int back, front;
        MaskState mask;
        bool underShown, besideShown;
    };
    const Case cases[] = {
        {"outside, any order", MaskInteraction::VisibleOutsideMask, false, 0, 0, MaskState::Plain, false, true},
        {"outside, range takes order 0", MaskInteraction::VisibleOutsideMask, true, -1, 0, MaskState::Plain, false,
         true},
        {"outside, range leaves its back order", MaskInteraction::VisibleOutsideMask, true, 0, 1, MaskState::Plain,
         true, true},
        {"outside, disabled mask", MaskInteraction::VisibleOutsideMask, false, 0, 0, MaskState::Disabled, true, true},
        {"outside, inactive mask", MaskInteraction::VisibleOutsideMask, false, 0, 0, MaskState::Inactive, true, true},
        {"outside, mask alpha below one half", MaskInteraction::VisibleOutsideMask, false, 0, 0, MaskState::Faint, true,
         true},
        {"inside", MaskInteraction::VisibleInsideMask, false, 0, 0, MaskState::Plain, true, false},
        {"inside, range missing it", MaskInteraction::VisibleInsideMask, true, 0, 1, MaskState::Plain, false, false},
        {"no interaction", MaskInteraction::None, false, 0, 0, MaskState::Plain, true, true},
    };
    for (const Case& c : cases) {
        RenderTestScene s;
        SpriteRenderer& corner = s.AddSprite("Corner", s.MakeSprite("corner", Solid(10, 10, green)), 0);
        corner.maskInteraction = c.interaction;
        // The mask covers the right half of the corner piece.
        SceneObject& maskObj = s.t.Create("Mask");
        maskObj.GetTransform().SetPosition({0.5f, 0, 0});
        SpriteMask& mask = s.t.Add<SpriteMask>(maskObj);
        mask.sprite = s.MakeSprite("mask", Solid(10, 10, c.mask == MaskState::Faint ? Color{1, 1, 1, 0.4f} : white));
        mask.isCustomRange = c.customRange;
        mask.backSortingOrder = c.back;
        mask.frontSortingOrder = c.front;
        if (c.mask == MaskState::Disabled) mask.SetEnabled(false);
        if (c.mask == MaskState::Inactive) maskObj.SetActive(false);
        RgbaImage img = s.Draw();
        // The piece spans x from -0.5 to 0.5 and the mask from 0 to 1, so 0.25 lies under the mask
        // and -0.25 beside it.
        EXPECT_TRUE(Near(AtWorld(img, 0.25f, 0), c.underShown ? green : background)) << c.name << ", under";
        EXPECT_TRUE(Near(AtWorld(img, -0.25f, 0), c.besideShown ? green : background)) << c.name << ", beside";
    }
}

TEST(SceneRender, MaskShapesFollowTheirTransformAndOpaquePixels) {
    RenderTestScene s;
    SpriteRenderer& piece = s.AddSprite("Piece", s.MakeSprite("piece", Solid(20, 20, green)), 0);
    piece.maskInteraction = MaskInteraction::VisibleInsideMask;
    // Only the left half of the mask's image is opaque, and the mask is turned a quarter:
    // what shows is the half of the piece below the origin.
    RgbaImage leftHalf = Solid(20, 20, clear);
    // Just the alpha byte is raised and the colour stays black, so the mask's shape has to come
    // from alpha, not brightness. The counterclockwise quarter turn then carries this left half to
    // the bottom.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) leftHalf.rgba[(y * 20 + x) * 4 + 3] = 255;
    SceneObject& maskObj = s.t.Create("Mask");
    maskObj.GetTransform().SetEulerAngles({0, 0, 90});
    s.t.Add<SpriteMask>(maskObj).sprite = s.MakeSprite("half", leftHalf);
    RgbaImage img = s.Draw();
    EXPECT_TRUE(Near(AtWorld(img, 0.5f, -0.5f), green));
    EXPECT_TRUE(Near(AtWorld(img, -0.5f, -0.5f), green));
    EXPECT_TRUE(Near(AtWorld(img, 0.5f, 0.5f), background));
}

// The largest 16:9 area is centred in the target. At 320 x 240 it is 320 * 9 / 16 = 180 high,
// leaving 60 rows, 30 of them above; at 400 x 180 it is 320 wide with 40 columns on each side. An
// empty target gives an empty viewport.
TEST(Viewport, LetterboxesTheSixteenByNineViewAndMapsToReferencePixels) {
    struct Case {
        int w, h;
        Viewport expected;
    };
    const Case cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}}, {1280, 720, {0, 0, 1280, 720}}, {320, 240, {0, 30, 320, 180}},
        {400, 180, {40, 0, 320, 180}},    {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Viewport v = Viewport::Letterboxed(c.w, c.h);
        EXPECT_EQ(v.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(v.height, c.expected.height) << c.w << "x" << c.h;
    }
    Viewport v = Viewport::Letterboxed(320, 240);
    float rx, ry;
    // One target pixel is 1920 / 320 = 6 reference pixels, so y = 120 maps to (120 - 30) * 6 =
    // 540.
    v.ToReference(160, 120, rx, ry);
    EXPECT_FLOAT_EQ(rx, 960);
    EXPECT_FLOAT_EQ(ry, 540);
    // Row 10 is in the upper bar, and its position is not clamped to the view: y comes out
    // negative.
    v.ToReference(0, 10, rx, ry);
    EXPECT_FLOAT_EQ(rx, 0);
    EXPECT_LT(ry, 0);
}

TEST(SceneRender, AFourByThreeTargetShowsTheViewBetweenBlackBars) {
    RenderTestScene s;
    s.AddSprite("Block", s.MakeSprite("block", Solid(10, 10, red)), 0);
    RgbaImage img = s.Draw(320, 240);
    const Color bar = Color::Black();
    // The view fills rows 30 to 209, so rows 5 and 235 fall in the bars and row 40 inside it.
    EXPECT_TRUE(Near(img.At(10, 5), bar));
    EXPECT_TRUE(Near(img.At(10, 235), bar));
    EXPECT_TRUE(Near(img.At(10, 40), background));
    // The world keeps its scale and centre inside the view.
    EXPECT_TRUE(Near(img.At(160, 120), red));
    // The block is still 20 pixels wide, ending at column 169, so column 171 already shows the
    // background.
    EXPECT_TRUE(Near(img.At(171, 120), background));
}

TEST(SceneRender, UnreadableSpriteImagesAreReportedOnceAndSkipped) {
    struct Case {
        const char* name;
        bool writeGarbage;  // a file that is not a PNG, else no file at all
    };
    for (const Case c : {Case{"missing", false}, Case{"broken", true}}) {
        RenderTestScene s;
        s.AddSprite("Block", s.MakeSprite("block", Solid(10, 10, red)), 0, {-1, 0, 0});
        auto asset = std::make_shared<SpriteAsset>();
        asset->name = "bad";
        asset->file = "bad.png";
        if (c.writeGarbage) testing_support::WriteBytes(s.assets / "bad.png", "not a picture");
        s.AddSprite("Bad", Sprite(asset), 1);
        // The first picture is thrown away: drawing twice shows that a failed image is remembered,
        // and not reported again with the next frame.
        s.Draw();
        RgbaImage img = s.Draw();
        EXPECT_TRUE(Near(AtWorld(img, -1, 0), red)) << c.name;
        EXPECT_TRUE(Near(AtWorld(img, 0, 0), background)) << c.name;
        int reports = 0;
        for (const std::string& line : s.t.log.Lines()) reports += line.find("bad.png") != std::string::npos;
        EXPECT_EQ(reports, 1) << c.name;
    }
}

// The result is black, not the grey set on the disabled camera, and the block at the centre is not
// drawn.
TEST(SceneRender, WithoutACameraTheWorldIsBlack) {
    RenderTestScene s;
    s.AddSprite("Block", s.MakeSprite("block", Solid(10, 10, red)), 0);
    s.camera->SetEnabled(false);
    RgbaImage img = s.Draw();
    EXPECT_TRUE(Near(img.At(160, 90), Color::Black()));
}

// Failure comes back as a Status. Missing folders are not created, and the last write shows that
// the same picture succeeds where the folder exists.
TEST(WritePng, RefusesEmptyImagesAndUnwritablePaths) {
    testing_support::TempDir dir;
    EXPECT_FALSE(WritePng(RgbaImage(), dir / "empty.png").Ok());
    EXPECT_FALSE(WritePng(Quadrants(), dir / "no/such/folder.png").Ok());
    EXPECT_TRUE(WritePng(Quadrants(), dir / "quads.png").Ok());
}

}  // namespace
}  // namespace engine
