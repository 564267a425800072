// The shot command: a scene or level drawn to a PNG of the size asked, without a display.
#include "app/Shot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/data/AssetStore.h"
#include "support/FontConfigScope.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace app {
namespace {

using testing_support::TempDir;
using testing_support::TestWorld;

// Sets only the packaged folder and the output path and leaves every other field at its default,
// so a test states just what it changes. The picture goes into the caller's folder, and each case
// makes its own, so a picture from an earlier case cannot pass for a new one.
ShotRequest Request(const TempDir& dir) {
    ShotRequest r;
    r.packagedDir = TestWorld::AssetsDir();
    r.out = dir / "shot.png";
    return r;
}

TEST(Shot, WritesAPngOfTheSizeAskedForEachScene) {
    struct Case {
        const char* scene;
        int level;  // -1: the level reached
        int width, height;
        std::vector<std::string> moves;
    };
    const Case cases[] = {
        {"GamePlay", -1, 1280, 720, {}},
        {"GamePlay", 3, 640, 480, {}},  // not 16:9: the view gets bars
        {"GamePlay", 0, 320, 180, {"right", "right"}},
        {"MainMenu", -1, 800, 450, {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ShotRequest r = Request(dir);
        r.scene = c.scene;
        // The -1 of the table must not reach the request: the level is set from 0 up, 0 being a
        // real level, and otherwise keeps its default.
        if (c.level >= 0) r.level = c.level;
        r.width = c.width;
        r.height = c.height;
        r.moves = c.moves;
        engine::Status s = TakeShot(r);
        ASSERT_TRUE(s) << c.scene << ": " << s.ErrorMessage();
        int w = 0, h = 0;
        // The size is read back from the written file, so the 640 x 480 case shows that the bars
        // are part of the picture and not cut from it.
        ASSERT_TRUE(engine::ReadPngSize(r.out, "shot", w, h)) << c.scene;
        EXPECT_EQ(w, c.width) << c.scene;
        EXPECT_EQ(h, c.height) << c.scene;
    }
}

TEST(Shot, RefusesWhatItCannotDrawWithTheReason) {
    struct Case {
        const char* what;
        void (*change)(ShotRequest&);
        const char* error;  // a part of the message
    };
    const Case cases[] = {
        {"no level 99", [](ShotRequest& r) { r.level = 99; }, "no level 99"},
        {"unknown scene", [](ShotRequest& r) { r.scene = "Nowhere"; }, "Nowhere"},
        {"missing level file", [](ShotRequest& r) { r.levelFile = "/nonexistent/level.txt"; }, "level.txt"},
        {"no frames", [](ShotRequest& r) { r.frames = 0; }, "frame"},
        {"no output", [](ShotRequest& r) { r.out.clear(); }, "--out"},
        {"unwritable output", [](ShotRequest& r) { r.out = "/nonexistent/dir/shot.png"; }, "shot.png"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ShotRequest r = Request(dir);
        // Each change spoils one field of a request that is otherwise complete, so the refusal can
        // be put down to that field alone.
        c.change(r);
        engine::Status s = TakeShot(r);
        ASSERT_FALSE(s) << c.what;
        // Only a part of the message is looked for: its wording may change as long as it still
        // names the culprit, such as the file or the option.
        EXPECT_NE(s.ErrorMessage().find(c.error), std::string::npos) << c.what << ": " << s.ErrorMessage();
    }
}

TEST(Shot, WithNoSystemFontTheGamesOwnFontStillDrawsTheTexts) {
    // The third case needs this folder, and the last comparison needs the third case, so without
    // it the whole test is skipped.
    if (!std::filesystem::is_directory(testing_support::kSystemCjkFontDir)) GTEST_SKIP() << "no system CJK font here";
    struct Case {
        const char* what;
        bool systemFont;
        std::string packagedDir;
    };
    // The build's packaged folder holds the game's own font; the source one does not.
    const Case cases[] = {{"the game's own font", false, COILGATE_BUILT_ASSETS},
                          {"no font at all", false, TestWorld::AssetsDir()},
                          {"the system's font", true, TestWorld::AssetsDir()}};
    // Keyed by the case's text. The lookups after the loop must spell it exactly, since operator[]
    // quietly adds an empty picture for an unknown key.
    std::map<std::string, std::string> pictures;
    for (const Case& c : cases) {
        TempDir dir;
        std::optional<std::string> fonts;
        if (c.systemFont) fonts = testing_support::kSystemCjkFontDir;
        // The scope has to be alive while the shot is taken. It is declared after dir, so it ends
        // before the folder it was given does.
        testing_support::FontConfigScope scope(dir, fonts);
        ShotRequest r = Request(dir);
        r.packagedDir = c.packagedDir;
        r.scene = "MainMenu";
        r.language = game::TextTranslatorManager::Language::Chinese;
        ASSERT_TRUE(TakeShot(r)) << c.what;
        // Read within the loop, because dir and its picture belong to this turn only.
        pictures[c.what] = testing_support::ReadBytes(r.out);
    }
    // Compared as flags: the pictures' bytes say nothing readable.
    EXPECT_TRUE(pictures["the game's own font"] != pictures["no font at all"]) << "no text drawn";
    // Equal bytes also require that drawing and PNG writing give the same result on each run; a
    // time stamp in the file would break this.
    EXPECT_TRUE(pictures["the game's own font"] == pictures["the system's font"]) << "the same font file either way";
}

}  // namespace
}  // namespace app
