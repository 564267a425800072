// `coilgate film`: the frames asked for, in order, each the picture shot draws of that frame.
#include "app/Film.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/Shot.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace app {
namespace {

FilmRequest Request() {
    FilmRequest r;
    r.packagedDir = testing_support::TestWorld::AssetsDir();
    r.level = 0;
    r.moves = {"right"};
    r.language = game::TextTranslatorManager::Language::English;
    r.width = 160;
    r.height = 90;
    return r;
}

// The tile at (column, row) of sheet, below its frame label's rows.
engine::RgbaImage Tile(const engine::RgbaImage& sheet, int column, int row, int w, int h) {
    engine::RgbaImage t(w, h - 16);
    for (int y = 16; y < h; ++y)
        std::copy_n(&sheet.rgba[((static_cast<std::size_t>(row) * h + y) * sheet.width + column * w) * 4], w * 4,
                    &t.rgba[static_cast<std::size_t>(y - 16) * w * 4]);
    return t;
}

TEST(Film, EachTileIsShotsPictureOfItsFrame) {
    FilmRequest r = Request();
    r.from = 1;
    r.to = 11;
    r.every = 5;  // frames 1, 6, 11
    r.columns = 2;
    engine::Result<engine::RgbaImage> sheet = Film(r);
    ASSERT_TRUE(sheet) << sheet.ErrorMessage();
    EXPECT_EQ(sheet.Value().width, 2 * 160);
    EXPECT_EQ(sheet.Value().height, 2 * 90);

    // The first frame runs before any move is given: shot's picture of it, to the byte.
    testing_support::TempDir dir;
    ShotRequest s;
    s.packagedDir = r.packagedDir;
    s.out = dir / "frame.png";
    s.level = 0;
    s.width = 160;
    s.height = 90;
    s.language = r.language;
    s.host = "none";
    s.frames = 1;
    ASSERT_TRUE(TakeShot(s));
    engine::Result<engine::RgbaImage> shot = engine::ReadPng(s.out);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Tile(sheet.Value(), 0, 0, 160, 90).rgba == Tile(shot.Value(), 0, 0, 160, 90).rgba);
    // The step is under way by then: its frames show the snake in different places.
    EXPECT_FALSE(Tile(sheet.Value(), 1, 0, 160, 90).rgba == Tile(sheet.Value(), 0, 1, 160, 90).rgba);
}

TEST(Film, BadRangesAreRefused) {
    struct Case {
        long long from, to;
        int every;
    };
    for (Case c : {Case{5, 4, 1}, Case{0, 10, 1}, Case{1, 2000, 1}, Case{1, 10, 0}}) {
        FilmRequest r = Request();
        r.from = c.from;
        r.to = c.to;
        r.every = c.every;
        EXPECT_FALSE(Film(r)) << c.from << " to " << c.to << " every " << c.every;
    }
}

}  // namespace
}  // namespace app
