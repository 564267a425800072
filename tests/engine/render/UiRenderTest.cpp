/*
 * Checks how user interface elements come out as pixels, where text is broken into lines and what
 * TextCache keeps. The render tests build a RenderTestScene, place elements in reference pixels
 * (1920 x 1080), draw into an image, mostly 960 x 540, and judge it by sampling pixels, comparing
 * whole images or measuring ink with InkOf. At that size a reference pixel is half a target pixel,
 * so expected positions are half the numbers in the set-up. The BreakLines test needs neither
 * scene nor font; the TextCache tests need the system font.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RenderTestScene.h"
#include "engine/render/Fonts.h"
#include "engine/render/TextCache.h"
#include "engine/ui/Controls.h"

namespace engine {
namespace {

using namespace render_test;

// Pixels of rect (reference pixels) on a 960 x 540 target that differ from the background.
struct Ink {
    // The bounds start inverted so that the first hit sets both ends through min and max. With
    // count 0 they stay that way, so they mean something only once count is above 0.
    int count = 0;
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;  // target pixels
    std::vector<bool> mask;
};

// Goes by closeness to the given ink colour, not by distance from the background, so blended edge
// pixels beyond the tolerance are left out.
Ink InkOf(const RgbaImage& img, Color ink, const ScreenRect& within, float tolerance = 0.25f) {
    Ink out;
    out.mask.assign(static_cast<std::size_t>(img.width) * img.height, false);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (!Close(img.At(x, y), ink, tolerance)) continue;
            // The rect is in reference pixels, hence the doubling: target pixel (330, 220) is
            // tested as (660, 440). This holds for a 960 pixel wide image without bars, so the 960
            // x 720 case can't use it.
            if (!within.Contains(x * 2.0f, y * 2.0f)) continue;
            out.mask[static_cast<std::size_t>(y) * img.width + x] = true;
            ++out.count;
            out.left = std::min(out.left, x), out.right = std::max(out.right, x);
            out.top = std::min(out.top, y), out.bottom = std::max(out.bottom, y);
        }
    return out;
}

// Counts the pixels set in one mask and not in the other. Both must come from images of the same
// size, since the loop runs over a and indexes b.
int Differing(const Ink& a, const Ink& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.mask.size(); ++i) n += a.mask[i] != b.mask[i];
    return n;
}

TEST(UiRender, ImagesDrawInHierarchyOrderScaledIntoTheView) {
    RenderTestScene s;
    AddElement<Image>(s, "Red", {100, 100}, {400, 200}).color = red;
    AddElement<Image>(s, "Blue", {300, 100}, {400, 200}).color = blue;
    Panel& hidden = AddElement<Panel>(s, "Hidden", {}, {0, 0});
    AddElement<Image>(s, "Green", {}, {0, 0}, &hidden.Object()).color = green;
    hidden.Hide();
    AddElement<Image>(s, "Disabled", {}, {0, 0}).SetEnabled(false);
    Image& pic = AddElement<Image>(s, "Picture", {1000, 100}, {400, 400});
    pic.sprite = s.MakeSprite("quads", Quadrants());
    // 4:3: the view is 960 x 540 from y = 90 and every reference pixel is half a pixel.
    RgbaImage img = s.Draw(960, 720);
    // Maps a reference point to its target pixel, adding the 90 pixel bar, (720 - 540) / 2:
    // reference (1300, 400) is read at (650, 290).
    auto at = [&](float rx, float ry) { return img.At(static_cast<int>(rx / 2), static_cast<int>(90 + ry / 2)); };
    EXPECT_TRUE(Near(at(150, 150), red));
    EXPECT_TRUE(Near(at(450, 150), blue));  // the later image over the earlier one
    // The picture spans 1000 to 1400 by 100 to 500, so its quadrants meet at (1200, 300) and these
    // four points are the quadrants' centres.
    EXPECT_TRUE(Near(at(1100, 200), red));
    EXPECT_TRUE(Near(at(1300, 200), green));
    EXPECT_TRUE(Near(at(1100, 400), blue));
    EXPECT_TRUE(Near(at(1300, 400), white));
    EXPECT_TRUE(Near(at(960, 800), background));
    EXPECT_TRUE(Near(img.At(480, 40), engine::Color::Black()));  // the bar stays a bar
}

TEST(UiRender, TheUserInterfaceIsDrawnWithoutACamera) {
    RenderTestScene s;
    s.camera->Object().SetActive(false);
    AddElement<Image>(s, "Red", {0, 0}, {960, 540}).color = red;
    RgbaImage img = s.Draw(960, 540);
    EXPECT_TRUE(Near(img.At(100, 100), red));
    // Pixel (800, 400) lies outside the image, which ends at (480, 270). Without a camera the
    // uncovered part is black, not the scene's background colour.
    EXPECT_TRUE(Near(img.At(800, 400), Color::Black()));
}

TEST(UiRender, ChineseTextIsDrawnWithItsOwnGlyphs) {
    ASSERT_FALSE(FindSystemFont().empty()) << "the CJK font (fonts-wqy-microhei) is needed";
    const ScreenRect rect{660, 440, 600, 200};
    auto draw = [&](const std::string& text) {
        RenderTestScene s;
        TextLabel& label = AddElement<TextLabel>(s, "Label", {rect.x, rect.y}, {rect.width, rect.height});
        label.text = text;
        label.fontSize = 96;
        label.color = red;
        RgbaImage img = s.Draw(960, 540);
        EXPECT_EQ(InkOf(img, red, ReferenceRect()).count, InkOf(img, red, rect).count) << text << " left its rect";
        return InkOf(img, red, rect);
    };
    Ink chinese = draw("关卡 4"), swapped = draw("卡关 4"), english = draw("Level 4");
    EXPECT_GT(chinese.count, 200);
    EXPECT_GT(english.count, 200);
    EXPECT_GT(Differing(chinese, english), 200);
    // Missing glyphs would all be the same box, and swapping two would change nothing.
    EXPECT_GT(Differing(chinese, swapped), 100);
}

TEST(UiRender, TextIsAlignedInItsRectAndCentredVertically) {
    ASSERT_FALSE(FindSystemFont().empty());
    struct Case {
        TextAlignment alignment;
        float expectedX;  // target pixel the ink's left, centre or right edge lies at
    };
    const ScreenRect rect{200, 300, 800, 200};  // target pixels 100..500 by 150..250
    const Case cases[] = {{TextAlignment::Left, 100}, {TextAlignment::Center, 300}, {TextAlignment::Right, 500}};
    for (const Case& c : cases) {
        RenderTestScene s;
        TextLabel& label = AddElement<TextLabel>(s, "Label", {rect.x, rect.y}, {rect.width, rect.height});
        label.text = "Level 12";
        label.fontSize = 60;
        label.color = white;
        label.alignment = c.alignment;
        Ink ink = InkOf(s.Draw(960, 540), white, rect);
        ASSERT_GT(ink.count, 50);
        // right and bottom name the last inked pixel, so the far edge is one further: ink over
        // pixels 280 to 319 has its centre at (280 + 319 + 1) / 2 = 300.
        float x = c.alignment == TextAlignment::Left    ? ink.left
                  : c.alignment == TextAlignment::Right ? ink.right + 1
                                                        : (ink.left + ink.right + 1) / 2.0f;
        EXPECT_NEAR(x, c.expectedX, 4) << static_cast<int>(c.alignment);
        EXPECT_NEAR((ink.top + ink.bottom + 1) / 2.0f, 200, 6) << static_cast<int>(c.alignment);
    }
}

TEST(UiRender, LongTextWrapsOnTheRectsWidth) {
    ASSERT_FALSE(FindSystemFont().empty());
    const ScreenRect rect{660, 240, 600, 600};  // 300 target pixels wide
    // The Chinese text has no spaces, so it has to break between characters: 16 of them at 30
    // pixels need 480, and the rect has 300.
    for (const std::string& text : {std::string("Push the box onto the ledge to reach the gate"),
                                    std::string("把箱子推到平台上就能到达出口了呢")}) {
        RenderTestScene s;
        TextLabel& label = AddElement<TextLabel>(s, "Label", {rect.x, rect.y}, {rect.width, rect.height});
        label.text = text;
        label.fontSize = 60;  // 30 pixels to the em
        label.color = white;
        // Measured over the whole reference area, not the rect, or ink running past the rect's
        // sides would go unseen.
        Ink ink = InkOf(s.Draw(960, 540), white, ReferenceRect());
        EXPECT_GE(ink.left, 330) << text;
        EXPECT_LT(ink.right, 630) << text;
        // One line of 30 pixel glyphs can't span more than 60 pixels from top to bottom, so
        // passing this takes a second line.
        EXPECT_GT(ink.bottom - ink.top, 60) << text << ": expected at least two lines";
    }
}

TEST(UiRender, AButtonLooksDifferentPressedAndDisabled) {
    struct Case {
        const char* name;
        bool sprites;  // normal green and pressed red, no disabled sprite
    };
    for (const Case c : {Case{"drawn", false}, Case{"with sprites", true}}) {
        RenderTestScene s;
        Button& b = AddElement<Button>(s, "Button", {800, 400}, {320, 160});
        if (c.sprites) {
            b.sprite = s.MakeSprite("normal", Solid(8, 4, green));
            b.pressedSprite = s.MakeSprite("pressed", Solid(8, 4, red));
        } else {
            b.label = "OK";
        }
        RgbaImage normal = s.Draw(960, 540);
        EXPECT_FALSE(Near(normal.At(480, 215), background)) << c.name;
        b.Click();
        RgbaImage pressed = s.Draw(960, 540);
        EXPECT_NE(pressed.rgba, normal.rgba) << c.name;
        if (c.sprites) {
            EXPECT_TRUE(Near(pressed.At(480, 240), red));
        }
        s.t.Frames(Button::pressedFrames);
        EXPECT_EQ(s.Draw(960, 540).rgba, normal.rgba) << c.name << ": the pressed look ends";
        b.interactable = false;
        RgbaImage disabled = s.Draw(960, 540);
        if (c.sprites) {
            EXPECT_TRUE(Near(disabled.At(480, 240), green));
        } else {
            EXPECT_NE(disabled.rgba, normal.rgba);
        }
    }
}

TEST(UiRender, AButtonLabelIsCentredOnIt) {
    ASSERT_FALSE(FindSystemFont().empty());
    RenderTestScene s;
    const ScreenRect rect{800, 400, 320, 160};
    AddElement<Button>(s, "Button", {rect.x, rect.y}, {rect.width, rect.height}).label = "Hint";
    // Looks for the dark label colour with a tighter tolerance than the default, as a looser match
    // could take in other parts of the button and shift the centre.
    Ink ink = InkOf(s.Draw(960, 540), {0.16f, 0.18f, 0.24f, 1}, rect, 0.1f);
    ASSERT_GT(ink.count, 30);
    EXPECT_NEAR((ink.left + ink.right + 1) / 2.0f, 480, 4);
    EXPECT_NEAR((ink.top + ink.bottom + 1) / 2.0f, 240, 6);
}

TEST(UiRender, AMissingFontIsReportedOnceAndTextsAreSkipped) {
    RenderTestScene s("/no/such/font.ttf");
    AddElement<TextLabel>(s, "Label", {0, 0}, {1920, 1080}).text = "Level 4";
    AddElement<Button>(s, "Button", {0, 0}, {200, 100}).label = "OK";
    // Drawn twice with two texts on screen, so a report per text or per frame would be counted
    // more than once below.
    s.Draw(960, 540);
    RgbaImage img = s.Draw(960, 540);
    EXPECT_TRUE(Near(img.At(480, 270), background));
    int reports = 0;
    for (const std::string& line : s.t.log.Lines()) reports += line.find("/no/such/font.ttf") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST(BreakLines, BreaksAtSpacesAroundCjkAndInsideOverlongWords) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    // A line may be exactly as wide as the limit: "one two" is 7 characters, 70 pixels. In the
    // comma case 你好 would fit in 20, but the comma would then begin the next line, so 好 moves down
    // with it. A word too long for a line is cut at the limit, 40 / 10 = 4 characters at a time. A
    // width of 0 sets no limit, and the empty text still gives one empty line.
    const Case cases[] = {
        {"one two three", 70, {"one two", "three"}},
        {"one two three", 0, {"one two three"}},
        {"关卡四五六", 30, {"关卡四", "五六"}},
        {"你好，世界", 20, {"你", "好，", "世界"}},  // a comma never starts a line
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"go\nnow", 100, {"go", "now"}},
        {"", 100, {""}},
    };
    // Ten pixels a character, whatever the script.
    auto width = [](const std::string& s) {
        int n = 0;
        // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts characters, not
        // bytes. 关卡 is six bytes but measures 20.
        for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
        return n * 10;
    };
    for (const Case& c : cases) EXPECT_EQ(BreakLines(c.text, c.width, width), c.lines) << c.text;
}

TEST(TextCache, KeepsARenderedTextAndCapsWhatItKeeps) {
    ASSERT_FALSE(FindSystemFont().empty());
    TextCache cache(FindSystemFont());
    const raster::Coverage* first = cache.Get("Level 4", 20, 0, 0.5f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.Get("Level 4", 20, 0, 0.5f), first);
    // No frame is begun here, so entries can go while the loop still adds, and the size ends at
    // the cap. first may be gone after this and must not be read.
    for (std::size_t i = 0; i < TextCache::maxEntries + 20; ++i) cache.Get(std::to_string(i), 12, 0, 0);
    EXPECT_EQ(cache.Size(), TextCache::maxEntries);
    EXPECT_EQ(cache.Get("", 20, 0, 0.5f), nullptr);
}

TEST(TextCache, ATextComesOutAsAtItsOwnSizeWhateverSizesCameBefore) {
    ASSERT_FALSE(FindSystemFont().empty());
    // One face serves every size: a text must not keep the size of the text before it.
    struct Case {
        const char* text;
        int size;
    };
    // Sizes jump up and down and two come back, so a size left set on the face by one text would
    // show in the next.
    const Case order[] = {{"关卡 12", 87}, {"Level 3", 16}, {"商店", 33}, {"Level 3 关卡", 87}, {"Wide wrapped", 16}};
    TextCache shared(FindSystemFont());
    for (const Case& c : order) {
        const raster::Coverage* got = shared.Get(c.text, c.size, 0, 0.5f);
        TextCache alone(FindSystemFont());
        const raster::Coverage* want = alone.Get(c.text, c.size, 0, 0.5f);
        ASSERT_TRUE(got && want) << c.text;
        EXPECT_EQ(got->width, want->width) << c.text << " at " << c.size;
        EXPECT_EQ(got->height, want->height) << c.text << " at " << c.size;
        EXPECT_TRUE(got->alpha == want->alpha) << c.text << " at " << c.size;
    }
}

TEST(TextCache, WhatAFrameGotStaysUntilTheNextFrameHoweverManyTexts) {
    ASSERT_FALSE(FindSystemFont().empty());
    TextCache cache(FindSystemFont());
    // A frame's draw list holds its texts until it is drawn: none may go meanwhile.
    cache.BeginFrame();
    // Keeps a copy of the bytes beside each pointer, so that a reused or overwritten entry shows
    // up when the pointers are read again after the loop.
    std::vector<std::pair<const raster::Coverage*, std::vector<std::uint8_t>>> got;
    for (std::size_t i = 0; i < TextCache::maxEntries + 20; ++i) {
        const raster::Coverage* c = cache.Get("text " + std::to_string(i), 12, 0, 0);
        ASSERT_NE(c, nullptr);
        got.push_back({c, c->alpha});
    }
    EXPECT_EQ(cache.Size(), TextCache::maxEntries + 20);
    for (const auto& [coverage, alpha] : got) ASSERT_TRUE(coverage->alpha == alpha);
    // The next frame lets the cap hold again.
    cache.BeginFrame();
    // The cap is checked after a Get in the new frame: 20 entries too many plus this one come down
    // to maxEntries.
    cache.Get("next", 12, 0, 0);
    EXPECT_EQ(cache.Size(), TextCache::maxEntries);
}

}  // namespace
}  // namespace engine
