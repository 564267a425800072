// Which font draws the texts: a system font that has both Chinese and Latin glyphs,
// else the game's own packaged copy, and that fallback draws both scripts.
#include "engine/render/Fonts.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/TextCache.h"
#include "support/FontConfigScope.h"
#include "support/TempDir.h"

namespace engine {
namespace {

// The first three tests open a FontConfigScope on a temporary folder before they ask
// FindSystemFont or ChooseTextFont, so the outcome follows the fonts of that scope. The last test
// goes round that choice and asks SDL_ttf directly about the packaged file.
const std::string kBuiltAssets = COILGATE_BUILT_ASSETS;
const char* kWqyDir = testing_support::kSystemCjkFontDir;
const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu";
using testing_support::FontConfigScope;

TEST(Fonts, ASystemFontCountsOnlyIfItDrawsChineseAndLatin) {
    struct Case {
        const char* what;
        // nullopt stands for a scope with no font folder at all.
        std::optional<std::string> fontDir;
        bool found;
    };
    const Case cases[] = {
        {"no fonts at all", std::nullopt, false},
        {"Latin only", std::string(kDejaVuDir), false},
        {"a CJK font", std::string(kWqyDir), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case without a folder is never skipped, so at least one case runs on every machine.
        if (c.fontDir && !std::filesystem::is_directory(*c.fontDir)) continue;  // not installed here
        testing_support::TempDir dir;
        // Declared after dir, so it is destroyed first, while the folder it was given still
        // exists.
        FontConfigScope scope(dir, c.fontDir);
        const std::string found = FindSystemFont();
        EXPECT_EQ(!found.empty(), c.found) << found;
        if (c.found) {
            // rfind from position 0 can match only at the start, so this asks whether the path
            // begins with the folder.
            EXPECT_EQ(found.rfind(*c.fontDir, 0), 0u) << found;
        }
    }
}

TEST(Fonts, WithoutASystemFontTheGamesOwnDrawsBothScriptsAndIsNamedOnce) {
    testing_support::TempDir dir;
    FontConfigScope scope(dir, std::nullopt);
    // Capturing has to start before ChooseTextFont runs, since the line counted below is written
    // during that call.
    LogCapture log;
    TextFont font = ChooseTextFont(kBuiltAssets);
    EXPECT_EQ(font.origin, "packaged");
    EXPECT_EQ(font.path, kBuiltAssets + "/" + kPackagedFont);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].find("text font: " + font.path), 0u) << log.Lines()[0];

    // Real glyphs, not the same missing-glyph box for every character.
    TextCache cache(font.path);
    for (const char* text : {"Level 4", "关", "卡"}) EXPECT_NE(cache.Get(text, 40, 0, 0), nullptr) << text;
    // Copied out of the cache, so the comparison does not depend on the first result staying in
    // place after the second Get.
    const raster::Coverage guan = *cache.Get("关", 40, 0, 0);
    const raster::Coverage ka = *cache.Get("卡", 40, 0, 0);
    EXPECT_NE(guan.alpha, ka.alpha);

    // A packaged folder without the font leaves no font at all, and says so.
    log.Clear();
    // The scope still hides the system fonts and this folder holds no packaged one, so both
    // sources fail.
    TextFont none = ChooseTextFont(dir.Path());
    EXPECT_TRUE(none.path.empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("texts are not drawn"), std::string::npos) << log.Lines()[0];
}

TEST(Fonts, ASystemFontIsPreferredToTheGamesOwn) {
    if (!std::filesystem::is_directory(kWqyDir)) GTEST_SKIP() << "no system CJK font here";
    testing_support::TempDir dir;
    FontConfigScope scope(dir, std::string(kWqyDir));
    // Both sources are at hand here, so the origin shows which is tried first.
    TextFont font = ChooseTextFont(kBuiltAssets);
    EXPECT_EQ(font.origin, "system");
    EXPECT_EQ(font.path.rfind(kWqyDir, 0), 0u) << font.path;
}

TEST(Fonts, TheGamesOwnFontHasAGlyphForEveryCharacterOfTheScenes) {
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont((kBuiltAssets + "/" + kPackagedFont).c_str(), 20);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    for (const char* scene : {"scenes/MainMenu.json", "scenes/GamePlay.json"}) {
        // Every character of the file: its texts are among them, in both languages.
        const std::string text = testing_support::ReadBytes(kBuiltAssets + "/" + scene);
        // Without this check the marker for an unreadable file would be tested as text, and its
        // Latin letters would pass.
        ASSERT_NE(text, "<missing>") << scene;
        std::u32string missing;
        for (std::size_t i = 0; i < text.size();) {
            const auto lead = static_cast<unsigned char>(text[i]);
            // The lead byte gives the length of the UTF-8 sequence and, masked, its top bits. For
            // 关 (E5 85 B3) the length is 3 and the mask 0x0F, which leaves 5; the two following
            // bytes add six bits each, giving 0x5173.
            const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
            // The bound on i + k keeps a sequence cut off at the end of the file from reading past
            // it.
            for (int k = 1; k < length && i + k < text.size(); ++k) c = c << 6 | (text[i + k] & 0x3F);
            i += static_cast<std::size_t>(length);
            // Control characters such as the line breaks of the JSON need no glyph. A character is
            // added at each place it occurs, so the count below is of places, not of different
            // characters.
            if (c >= 0x20 && c != 0x7F && !TTF_GlyphIsProvided32(font, c)) missing += c;
        }
        EXPECT_TRUE(missing.empty()) << scene << ": " << missing.size() << " characters without a glyph";
    }
    TTF_CloseFont(font);
    TTF_Quit();
}

}  // namespace
}  // namespace engine
