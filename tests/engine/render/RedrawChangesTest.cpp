// Redrawing only what changed: RenderChanges into the last frame's picture gives the
// very bytes a full Render gives, after each kind of change, and redraws nothing when
// nothing changed. Beneath it, CompositeChanges redraws a few rectangles, which holds
// only because the rasterizer gives a pixel the same bytes whatever clip draws it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "tests/engine/render/RenderTestScene.h"

namespace engine {
namespace {

using namespace render_test;

// The checks go down level by level. This test drives a whole scene through RenderChanges and
// compares it with a new renderer's full picture. The next ones build draw lists by hand, from the
// textures in Art and the commands laid out by Frame, and hand an old and a new list to
// CompositeChanges. Redraw is their common check: it composites both lists in full, updates the
// old picture and demands the bytes of the new one. The clip test proves the property they all
// rest on, by drawing the same shape whole and in tiles.
TEST(RedrawChanges, EachChangeRedrawsAsAFullRenderWouldAndNoChangeRedrawsNothing) {
    RenderTestScene s;
    const ChangingSprites sprites = AddChangingSprites(s);
    SpriteRenderer& a = sprites.a;
    SpriteRenderer& b = sprites.b;
    SceneObject& maskObj = sprites.mask;

    struct Step {
        const char* what;
        std::function<void()> change;
        bool redraws;
    };
    // The steps add up in one scene, so their order counts: the second "nothing" follows a
    // sprite's removal, and the last step brings back that same sprite.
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
    // RenderChanges needs the previous frame in the picture, so the first frame is drawn in full.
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
            // Redrawing all 180 rows would give the right bytes too, so this limit is what shows
            // that work was saved.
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
    // The clip is the whole target while the dot covers one pixel, so the four rows reported below
    // cannot come from the dot's own area.
    dot.clip = {0, 0, 8, 4};
    dot.color = red;
    dot.x0 = 1, dot.y0 = 1, dot.x1 = 2, dot.y1 = 2;
    before.commands.push_back(dot);
    after.commands.push_back(dot);
    // No fill of the whole target first: the rows outside the change would keep whatever
    // the target held, so all of it is drawn.
    RgbaImage target = Solid(8, 4, blue);
    // The two lists are equal, yet the result is the full height of 4 and not 0.
    EXPECT_EQ(CompositeChanges(before, after, target), 4);
    RgbaImage expected = Solid(8, 4, blue);
    // Starts from the same blue as the target, because neither list paints the pixels around the
    // dot.
    Composite(after, expected);
    EXPECT_TRUE(target.rgba == expected.rgba);

    // One pixel wider than the list before it. The target is still 8 wide at this point, and the
    // call has to bring it to 9 and draw all 4 rows.
    after.Clear(9, 4);
    after.commands.push_back(dot);
    EXPECT_EQ(CompositeChanges(before, after, target), 4);
    EXPECT_EQ(target.width, 9);
}

// Art drawn straight into draw lists: textures with detail in every texel (so that a sample
// taken a little off shows), a mask shape, and two text coverages.
struct Art {
    // Alpha runs from 120 to 255, and each colour is multiplied by alpha / 255, so no channel
    // exceeds the alpha. At texel (1, 0) alpha is 127 and red is 11 * 127 / 255 = 5.
    raster::Texture gradient = Make(23, 17, [](int x, int y) {
        const std::uint32_t a = 120 + (x * 7 + y * 3) % 136;
        return (x * 11 % 256 * a / 255) | (y * 15 % 256 * a / 255) << 8 | ((x ^ y) * 9 % 256 * a / 255) << 16 | a << 24;
    });
    // Opaque, so its colours need no multiplying by alpha. It is large so that it can be drawn
    // well below its own size.
    raster::Texture big = Make(
        200, 150, [](int x, int y) { return (x % 256) | ((y * 2) % 256) << 8 | ((x + y) % 256) << 16 | 255u << 24; });
    // White within 7 texels of (8, 8) and fully transparent elsewhere: (14, 8) gives 36 and is
    // inside, (15, 8) gives 49 and is outside.
    raster::Texture disc =
        Make(16, 16, [](int x, int y) { return (x - 8) * (x - 8) + (y - 8) * (y - 8) < 49 ? 0xFFFFFFFFu : 0u; });
    // The two texts differ in width as well as in content, so swapping them changes the area
    // covered too.
    raster::Coverage hello = Text(40, 12, 1), bye = Text(31, 12, 2);

    // Calls texel row by row from the top, which is the order in which the texels are stored.
    template <class F>
    static raster::Texture Make(int w, int h, F texel) {
        raster::Texture t;
        t.width = w, t.height = h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t.texels.push_back(texel(x, y));
        // Must come after the size and the texels are set, since the framed copy is made from
        // them.
        raster::Prepare(t);
        return t;
    }
    static raster::Coverage Text(int w, int h, int seed) {
        // Each coverage takes a serial of its own, which Frame::List passes on in the text
        // command.
        raster::Coverage c{w, h, {}, raster::NextSerial()};
        for (int i = 0; i < w * h; ++i) c.alpha.push_back(static_cast<std::uint8_t>((i * 37 * seed) % 256));
        return c;
    }
};

// Texel space turned by degrees and scaled, its origin at (x, y).
raster::Affine Placed(float x, float y, float scale, float degrees) {
    // The scale is already inside c and s. With scale 2 and no turn the last four numbers are 2,
    // 0, 0, 2, so a texel covers two pixels each way.
    const float r = degrees * 3.14159265f / 180, c = std::cos(r) * scale, s = std::sin(r) * scale;
    return {x, y, c, s, -s, c};
}

// Draws each case once over the whole target and then again piece by piece, with every tile as the
// clip. A sampling position worked out from the clip's edge instead of the pixel itself would show
// as a differing byte.
TEST(RedrawChanges, APixelComesOutAlikeWhateverClipDrawsIt) {
    const Art art;
    const raster::MaskShape disc{&art.disc, Placed(50, 10, 2.3f, 30)}, other{&art.disc, Placed(20, 40, 1.7f, -10)};
    // Holds pointers to the two shapes above, which in turn point into art, so all of them have to
    // outlive the draws.
    const std::vector<const raster::MaskShape*> masks{&disc, &other};
    const Color tint{1, 0.6f, 0.3f, 0.8f};
    using Draw = std::function<void(RgbaImage&, const raster::PixelRect&)>;
    struct Case {
        const char* what;
        Draw draw;
    };
    const Case cases[] = {
        {"a texture turned and enlarged",
         [&](RgbaImage& t, const raster::PixelRect& c) {
             raster::DrawTexture(t, c, art.gradient, Placed(30.3f, -4.6f, 3.7f, 23), white);
         }},
        {"a texture tinted, shrunk to a halved copy",
         [&](RgbaImage& t, const raster::PixelRect& c) {
             // At this scale one pixel spans about 3.2 texels, enough to move sampling off the
             // full-size art.
             raster::DrawTexture(t, c, art.big, Placed(5.2f, 3.9f, 0.31f, -12), tint);
         }},
        {"a texture hanging off the left and top edges",
         [&](RgbaImage& t, const raster::PixelRect& c) {
             // The origin is left of and above the target, so drawing starts in the middle of the
             // texture.
             raster::DrawTexture(t, c, art.gradient, Placed(-25.7f, -9.1f, 2.9f, 8), white);
         }},
        {"a texture hanging off the right and bottom edges",
         [&](RgbaImage& t, const raster::PixelRect& c) {
             raster::DrawTexture(t, c, art.gradient, Placed(80.4f, 40.2f, 2.2f, -31), tint);
         }},
        {"a texture mirrored and squeezed",
         [&](RgbaImage& t, const raster::PixelRect& c) {
             // Written out because Placed only turns and scales evenly. Here -3.1 * 1.9 - 0.4 *
             // 0.7 is negative, which means mirrored, and the two axes have different lengths.
             raster::DrawTexture(t, c, art.gradient, {70.2f, 3.3f, -3.1f, 0.4f, 0.7f, 1.9f}, tint);
         }},
        {"inside masks",
         [&](RgbaImage& t, const raster::PixelRect& c) {
             raster::DrawTexture(t, c, art.big, Placed(-3.3f, -2.1f, 0.53f, 4), white, raster::MaskMode::Inside,
                                 &masks);
         }},
        {"outside masks",
         [&](RgbaImage& t, const raster::PixelRect& c) {
             raster::DrawTexture(t, c, art.gradient, Placed(10.6f, 1.4f, 3.1f, -17), tint, raster::MaskMode::Outside,
                                 &masks);
         }},
        {"a rectangle with fractional edges",
         [&](RgbaImage& t, const raster::PixelRect& c) { raster::FillRect(t, c, 3.3f, 4.7f, 61.2f, 39.9f, tint); }},
        {"a rounded rectangle",
         [&](RgbaImage& t, const raster::PixelRect& c) {
             raster::FillRoundedRect(t, c, 6.5f, 2.25f, 88.75f, 50.5f, 9.3f, tint);
         }},
        {"text",
         [&](RgbaImage& t, const raster::PixelRect& c) { raster::DrawCoverage(t, c, art.hello, 33, 20, tint); }},
    };
    // Neither size is a multiple of the larger tile sizes, so the last tiles are cut short: with
    // step 13 the final column runs from 91 to 97.
    const int w = 97, h = 61;
    // Tilings with odd sizes and offsets, so every span starts somewhere a full row's does not.
    std::vector<std::vector<raster::PixelRect>> tilings;
    for (int step : {1, 5, 13, 40}) {
        std::vector<raster::PixelRect> columns, tiles;
        for (int x = 0; x < w; x += step) columns.push_back({x, 0, std::min(w, x + step), h});
        // Rows of tiles start at column 0, 1 or 2 in turn (y = 0, 7, 14), so the tile edges do not
        // line up from one row to the next.
        for (int y = 0; y < h; y += 7)
            for (int x = y % 3; x < w; x += step) tiles.push_back({x, y, std::min(w, x + step), std::min(h, y + 7)});
        tiles.push_back({0, 0, w, h});  // the left-over column: drawn over whole at the start
        // Moves the whole-target tile from the end to the front. Left at the end it would paint
        // over all the smaller tiles, and the comparison would hold whatever they had drawn.
        std::rotate(tiles.begin(), tiles.end() - 1, tiles.end());
        tilings.push_back(columns);
        tilings.push_back(tiles);
    }
    for (const Case& c : cases) {
        RgbaImage whole = Solid(w, h, background);
        c.draw(whole, {0, 0, w, h});
        // A case that draws nothing would match in every tiling and prove nothing.
        ASSERT_FALSE(whole.rgba == Solid(w, h, background).rgba) << c.what << " draws something";
        for (std::size_t i = 0; i < tilings.size(); ++i) {
            RgbaImage parts = Solid(w, h, background);
            // The small tiles lie over the whole one drawn first, so without a new background a
            // translucent shape would be blended twice.
            for (const raster::PixelRect& r : tilings[i]) {
                // Each tile starts from the background again, as a redrawn rectangle does.
                raster::Fill(parts, r, background);
                c.draw(parts, r);
            }
            // Tilings come in pairs for each step, columns first: index 3 is the tiles of step 5.
            EXPECT_TRUE(parts.rgba == whole.rgba) << c.what << ", tiling " << i;
        }
    }
}

// A small frame as SceneRenderer makes one: the target filled, the view, sprites (some
// masked), a panel and a text.
struct Frame {
    struct Piece {
        // Not owned: the texture has to outlive the frame and any list made from it. The same goes
        // for the text below.
        const raster::Texture* texture;
        raster::Affine at;
        Color tint = white;
        raster::MaskMode mask = raster::MaskMode::None;
    };
    int width = 160, height = 90;
    std::vector<Piece> pieces;
    std::vector<raster::MaskShape> masks;
    const raster::Coverage* text = nullptr;
    int textX = 0, textY = 0;

    // The order of commands is fixed: two fills, then the pieces, the panel and the text. Piece i
    // is therefore command 2 + i, which the test of rectangles relies on when it looks up a
    // piece's area.
    DrawList List() const {
        DrawList list;
        list.Clear(width, height);
        DrawCommand fill;
        fill.clip = {0, 0, width, height};
        fill.color = Color::Black();
        // Covers the whole target, so the picture does not depend on what was there before and a
        // partial redraw is possible at all.
        list.commands.push_back(fill);
        // The view leaves a bar of 8 pixels on the left and right. Pieces are clipped to it, while
        // the panel and the text may reach into the bars.
        fill.clip = {8, 0, width - 8, height};
        fill.color = background;
        list.commands.push_back(fill);
        list.masks = masks;
        for (const Piece& p : pieces) {
            DrawCommand c;
            c.kind = DrawCommand::Kind::Texture;
            c.clip = {8, 0, width - 8, height};
            c.texture = p.texture;
            c.serial = p.texture->serial;
            c.toTarget = p.at;
            c.color = p.tint;
            c.mask = p.mask;
            if (p.mask != raster::MaskMode::None) {
                // Noted before the indices are added, since it marks where this piece's run
                // begins. Each masked piece refers to all masks, so with three masks the second
                // masked piece begins at 3 and counts 3.
                c.maskBegin = static_cast<std::uint32_t>(list.maskRefs.size());
                for (std::uint32_t k = 0; k < masks.size(); ++k) list.maskRefs.push_back(k);
                c.maskCount = static_cast<std::uint32_t>(masks.size());
            }
            list.commands.push_back(c);
        }
        DrawCommand panel;
        panel.kind = DrawCommand::Kind::RoundedRect;
        panel.clip = {0, 0, width, height};
        panel.color = {0.1f, 0.1f, 0.3f, 0.6f};
        // Fractional edges give partly covered pixels. In the random test, where the target is 80
        // to 84 high, the bottom edge at 84.5 also hangs off it.
        panel.x0 = 100.5f, panel.y0 = 60.25f, panel.x1 = 150.75f, panel.y1 = 84.5f, panel.radius = 6;
        list.commands.push_back(panel);
        if (text) {
            DrawCommand t;
            t.kind = DrawCommand::Kind::Text;
            t.clip = {0, 0, width, height};
            t.color = white;
            t.coverage = text;
            t.serial = text->serial;
            t.x = textX, t.y = textY;
            // The box has to follow the coverage's size: 40 x 12 at (20, 70) gives 20 to 60 and 70
            // to 82, and the narrower text ends at 51.
            t.x0 = static_cast<float>(textX), t.y0 = static_cast<float>(textY);
            t.x1 = static_cast<float>(textX + text->width), t.y1 = static_cast<float>(textY + text->height);
            list.commands.push_back(t);
        }
        return list;
    }
};

// Redraws after's changes into a picture of before and holds the bytes against a full
// redraw of after; the rectangles redrawn.
std::vector<raster::PixelRect> Redraw(const DrawList& before, const DrawList& after, const std::string& what) {
    RgbaImage picture, expected;
    // The update starts from a true picture of the old list, because pixels outside the rectangles
    // are taken from it unchanged.
    Composite(before, picture);
    Composite(after, expected);
    std::vector<raster::PixelRect> rects;
    const int rows = CompositeChanges(before, after, picture, &rects);
    EXPECT_TRUE(picture.rgba == expected.rgba) << what;
    // The row count and the rectangles must agree on whether anything was redrawn.
    EXPECT_EQ(rows == 0, rects.empty()) << what;
    for (const raster::PixelRect& r : rects)
        EXPECT_TRUE(!r.Empty() && r.x0 >= 0 && r.y0 >= 0 && r.x1 <= after.width && r.y1 <= after.height) << what;
    return rects;
}

long long Pixels(const std::vector<raster::PixelRect>& rects) {
    // Overlapping rectangles count twice, so the sum measures work done and can exceed the number
    // of different pixels.
    long long n = 0;
    for (const raster::PixelRect& r : rects) n += static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
    return n;
}

TEST(RedrawChanges, OnlyRectanglesAroundTheChangesAreRedrawnAsAFullRedrawWould) {
    const Art art;
    Frame base;
    base.pieces = {
        {&art.gradient, Placed(12, 6, 1, 0)},                                              // top left
        {&art.gradient, Placed(126, 64, 1, 0)},                                            // bottom right
        {&art.gradient, Placed(-6, 30, 1.5f, 10)},                                         // off the left edge
        {&art.big, Placed(60, 20, 0.25f, 0), {1, 1, 1, 0.7f}, raster::MaskMode::Outside},  // cut by the disc
        {&art.gradient, Placed(70, 30, 1, 20), white, raster::MaskMode::Inside},           // shown through it
    };
    base.masks = {{&art.disc, Placed(66, 26, 1.2f, 0)}};
    base.text = &art.hello;
    base.textX = 20, base.textY = 70;
    // 14400 pixels, so the limits below come to 3600 for a quarter, 1800 for an eighth and 1440
    // for a tenth.
    const long long frame = 160LL * 90;

    struct Case {
        const char* what;
        std::function<void(Frame&)> change;
        std::size_t minRects;                     // at least this many apart
        long long maxPixels;                      // at most this many redrawn
        // Indices into the pieces before the change, even when the change erases some of them.
        std::vector<std::size_t> untouched = {};  // base's pieces that no rectangle may reach
    };
    const Case cases[] = {
        {"nothing", [](Frame&) {}, 0, 0},
        {"two sprites far apart move",
         [](Frame& f) {
             // Less than a pixel, which still alters the sampled colours and so has to be redrawn.
             f.pieces[0].at.ox += 0.4f;
             f.pieces[1].at.oy -= 1.3f;
         },
         2, frame / 8},
        {"a sprite moves off the left edge", [](Frame& f) { f.pieces[2].at.ox -= 3.7f; }, 1, frame / 4},
        {"a sprite moves off the bottom right corner",
         [](Frame& f) { f.pieces[1].at.ox += 21.5f, f.pieces[1].at.oy += 13.2f; }, 1, frame / 8},
        {"the mask moves, and the sprites it cuts with it",
         [](Frame& f) { f.masks[0].toTarget.ox += 2.6f, f.masks[0].toTarget.oy -= 1.1f; }, 1, frame / 8},
        {"a sprite the mask cuts moves", [](Frame& f) { f.pieces[4].at.ox += 1.5f; }, 1, frame / 4},
        {"a text changes", [&](Frame& f) { f.text = &art.bye; }, 1, frame / 10},
        {"a tint",
         [](Frame& f) {
             f.pieces[0].tint = {1, 0.5f, 0.5f, 0.5f};
         },
         1, frame / 10},
        {"a sprite goes", [](Frame& f) { f.pieces.erase(f.pieces.begin() + 1); }, 1, frame / 8},
        {"a sprite comes",
         [&](Frame& f) {
             f.pieces.insert(f.pieces.begin() + 2, {&art.gradient, Placed(140, 2, 0.8f, 45)});
         },
         1, frame / 8},
        {"a sprite goes and one further on in the list moves",
         [](Frame& f) {
             // With the first piece gone, index 3 is what was piece 4. Pieces 1 and 2 stand one
             // place earlier in the list but look the same, so they must be recognised as
             // unchanged; comparing the lists place by place would redraw them.
             f.pieces.erase(f.pieces.begin());
             f.pieces[3].at.ox -= 2;
         },
         2,
         frame / 8,
         {1, 2}},
    };
    for (const Case& c : cases) {
        Frame after = base;
        c.change(after);
        const std::vector<raster::PixelRect> rects = Redraw(base.List(), after.List(), c.what);
        EXPECT_GE(rects.size(), c.minRects) << c.what;
        EXPECT_LE(Pixels(rects), c.maxPixels) << c.what;
        const DrawList list = base.List();
        // Areas come from the old list, where two fills precede the pieces: piece 1 is command 3.
        for (std::size_t piece : c.untouched)
            for (const raster::PixelRect& r : rects)
                EXPECT_TRUE(r.Intersect(list.commands[2 + piece].Area()).Empty()) << c.what << ": piece " << piece;
    }
}

TEST(RedrawChanges, ManyScatteredChangesRedrawAFewRectanglesAsAFullRedrawWould) {
    const Art art;
    // The fixed seed makes a failing trial repeat on the same build. Another standard library or
    // compiler may draw different scenes, as the distribution's results and the order of function
    // arguments are not fixed by the language.
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const raster::Texture* textures[] = {&art.gradient, &art.big, &art.disc};
    for (int trial = 0; trial < 100; ++trial) {
        Frame before;
        // Widths run from 150 to 156 and heights from 80 to 84, so the edges fall differently from
        // trial to trial.
        before.width = 150 + trial % 7, before.height = 80 + trial % 5;
        for (int i = 0; i < 30; ++i) {
            const raster::Texture* t = textures[rng() % 3];
            // Gives 0.05 to 0.4 for the large texture and 0.25 to 2 for the others, which keeps
            // their sizes on the target comparable.
            const float scale = (t == &art.big ? 0.1f : 0.5f) * uniform(0.5f, 4);
            // Picks the mode by number, so the three modes must stay numbered 0 to 2.
            const raster::MaskMode mode = static_cast<raster::MaskMode>(rng() % 3);
            before.pieces.push_back({t,
                                     Placed(uniform(-20, 170), uniform(-20, 100), scale, uniform(-90, 90)),
                                     {1, uniform(0, 1), 1, uniform(0.3f, 1)},
                                     mode});
        }
        for (int i = 0; i < 3; ++i) before.masks.push_back({&art.disc, Placed(uniform(0, 150), uniform(0, 80), 2, 0)});
        before.text = &art.hello;
        before.textX = 30, before.textY = 30;
        Frame after = before;
        // Between 1 and 20 moves; the same piece may be picked more than once.
        const int moves = 1 + static_cast<int>(rng() % 20);
        for (int i = 0; i < moves; ++i) {
            Frame::Piece& p = after.pieces[rng() % after.pieces.size()];
            p.at.ox += uniform(-3, 3), p.at.oy += uniform(-3, 3);
        }
        if (rng() % 3 == 0) after.masks[rng() % 3].toTarget.ox += uniform(-5, 5);
        if (rng() % 4 == 0) after.text = &art.bye;
        // Starting from 30 pieces, at least 29 remain, so the remainders taken below never divide
        // by zero.
        if (rng() % 4 == 0) after.pieces.erase(after.pieces.begin() + rng() % after.pieces.size());
        if (rng() % 4 == 0) {
            // A near copy of an existing piece, put in before some other one. It shares texture
            // and tint with its model, which makes it harder to tell which commands of the two
            // lists belong together.
            Frame::Piece p = after.pieces[rng() % after.pieces.size()];
            p.at.oy += uniform(-10, 10);
            after.pieces.insert(after.pieces.begin() + rng() % after.pieces.size(), p);
        }
        const std::vector<raster::PixelRect> rects =
            Redraw(before.List(), after.List(), "trial " + std::to_string(trial));
        // The limit holds however many pieces moved, so scattered changes have to be joined into
        // shared rectangles when there are too many.
        EXPECT_LE(rects.size(), 16u) << "a few rectangles, trial " << trial;
    }
}

}  // namespace
}  // namespace engine
