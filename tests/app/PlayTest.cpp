// The play command's choices made before and around the window: the display it
// needs, the language it starts in, its frame pacing and its frame figures.
#include "app/Play.h"

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Shot.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/data/AssetStore.h"
#include "support/OffscreenGpu.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace app {
namespace {

using Language = game::TextTranslatorManager::Language;

// Sets environment variables for a test and puts back what was there.
class EnvScope {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvScope() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

Options Parse(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), kPlayValueFlags, kPlaySwitchFlags);
}

TEST(Play, WithoutADisplayItSaysHowToGetOne) {
    struct Case {
        const char *display, *wayland, *driver;
        bool problem;
    };
    const Case cases[] = {{nullptr, nullptr, nullptr, true},
                          {"", "", "", true},
                          {":0", nullptr, nullptr, false},
                          {nullptr, "wayland-0", nullptr, false},
                          {nullptr, nullptr, "kmsdrm", false}};
    for (const Case& c : cases) {
        std::string p = DisplayProblem(c.display, c.wayland, c.driver, "coilgate");
        EXPECT_EQ(!p.empty(), c.problem) << p;
        if (c.problem) {
            EXPECT_NE(p.find("xvfb-run -a coilgate play"), std::string::npos) << p;
        }
    }

    // The whole command, before any window or data folder: exit 1.
    EnvScope env;
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", nullptr);
    testing_support::TempDir dir;
    EXPECT_EQ(RunPlay(Parse({"coilgate", "play", "--data-dir", dir / "data"}), "coilgate"), 1);
}

TEST(Play, LanguageFollowsTheLocaleChineseUnlessItNamesAnother) {
    struct Case {
        const char *lcAll, *lcMessages, *lang;
        Language language;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, Language::Chinese},
        {nullptr, nullptr, "zh_CN.UTF-8", Language::Chinese},
        {nullptr, nullptr, "en_US.UTF-8", Language::English},
        {nullptr, nullptr, "de_DE", Language::English},
        {nullptr, nullptr, "C", Language::English},
        {"zh_TW", nullptr, "en_GB", Language::Chinese},
        {"", nullptr, "en_GB", Language::English},
        {nullptr, "fr_FR", "zh_CN", Language::English},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromLocale(c.lcAll, c.lcMessages, c.lang), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
}

TEST(Play, PacerSleepsTheRestOfEachFrameAndDoesNotRushAfterAStall) {
    // A clock of 600 ticks a second: a frame of 60 per second is 10 ticks.
    struct Tick {
        std::uint64_t now, wait;
    };
    const Tick ticks[] = {
        {0, 0},    // the first frame: the schedule starts, the next frame due at 10
        {4, 6},    // 4 ticks of work: sleep to 10
        {13, 7},   // woke at 10, 3 of work: sleep to 20
        {25, 5},   // to 30
        {45, 0},   // 5 late for 40: no sleep, the next still due at 50
        {51, 0},   // 1 late again
        {58, 2},   // due at 60
        {120, 0},  // a stall of several frames: start afresh, due at 130
        {125, 5},
    };
    engine::FramePacer pacer(600, 60);
    for (const Tick& t : ticks) EXPECT_EQ(pacer.TicksToWait(t.now), t.wait) << "at " << t.now;
}

TEST(Play, FrameFiguresOfAFrameTimeList) {
    std::vector<double> ms;
    for (int i = 20; i >= 1; --i) ms.push_back(i);  // 1 to 20 ms, in any order
    FrameFigures f = Summarize(ms);
    EXPECT_EQ(f.count, 20);
    EXPECT_DOUBLE_EQ(f.mean, 10.5);
    EXPECT_DOUBLE_EQ(f.median, 10.5);
    EXPECT_DOUBLE_EQ(f.p95, 19);  // 19 of the 20 frames take at most this
    EXPECT_DOUBLE_EQ(f.max, 20);
    EXPECT_EQ(Summarize({}).count, 0);
}

TEST(Play, RefusesAFirstSceneItCannotOpen) {
    testing_support::TempDir dir;
    struct Case {
        std::vector<std::string> flags;
        const char* says;
    };
    const Case cases[] = {{{"--scene", "Credits"}, "bad --scene Credits"},
                          {{"--level", "two"}, "bad --level two"},
                          {{"--level", "-1"}, "bad --level -1"},
                          {{"--scene", "MainMenu", "--level", "1"}, "does not go with --scene MainMenu"},
                          {{"--renderer", "vulkan"}, "bad --renderer vulkan (gpu or cpu)"}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"coilgate", "play", "--data-dir", dir / "data"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        testing::internal::CaptureStderr();
        const int code = RunPlay(Parse(args), "coilgate");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1) << c.says;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
}

// Only where a display exists (a desktop session, or the suite run under xvfb-run).
TEST(Play, OpensTheMenuFirstOrTheSceneOrLevelAskedFor) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(display && *display) && !(wayland && *wayland)) GTEST_SKIP() << "no display";
#if defined(__SANITIZE_ADDRESS__)
    // The system's video and session-bus libraries keep a few allocations to process
    // exit; those are theirs, not ours. Memory errors are still caught.
    __lsan::ScopedDisabler systemLibrariesLeak;
#endif
    struct Case {
        std::vector<std::string> flags;
        const char* scene;  // what the window shows, drawn by the shot command
        std::optional<int> level;
        const char* drawnBy;  // the log's words for who draws
    };
    // The GPU draws by default: its picture matches the shot's within rounding; the CPU's
    // (asked for, or taken when no GL context can be made) matches byte for byte.
    const Case cases[] = {
        {{}, "MainMenu", std::nullopt, "GPU renderer"},
        {{"--level", "2"}, "GamePlay", 2, "GPU renderer"},
        {{"--scene", "GamePlay"}, "GamePlay", std::nullopt, "GPU renderer"},    // the level reached: the first
        {{"--renderer", "cpu", "--level", "2"}, "GamePlay", 2, ", renderer "},  // an SDL renderer
        {{"--renderer", "gpu", "--level", "2", "(no GL)"}, "GamePlay", 2, "the CPU draws the picture"},
    };
    EnvScope env;
    env.Set("COILGATE_ASSETS", testing_support::TestWorld::AssetsDir().c_str());
    for (const Case& c : cases) {
        std::string trace = "no flags";
        for (std::size_t i = 0; i < c.flags.size(); ++i) trace = (i ? trace + " " : "") + c.flags[i];
        SCOPED_TRACE(trace);
        testing_support::TempDir dir;
        const std::string shot = dir / "last.png";
        std::vector<std::string> args = {"coilgate",   "play",       "--frames", "5",    "--screenshot", shot,
                                         "--data-dir", dir / "data", "--host",   "none", "--lang",       "en"};
        const bool noGl = !c.flags.empty() && c.flags.back() == "(no GL)";
        args.insert(args.end(), c.flags.begin(), c.flags.end() - (noGl ? 1 : 0));
        EnvScope driver;
        // SDL's display-less driver has no GL at all. The shot below keeps SDL off the
        // display through this same variable, which would otherwise last into the next case.
        driver.Set("SDL_VIDEODRIVER", noGl ? "dummy" : nullptr);
        ASSERT_EQ(RunPlay(Parse(args), "coilgate"), 0);
        // The log names the font the texts are drawn with, once.
        const std::string log = testing_support::ReadBytes(dir / "data/coilgate.log");
        int fontLines = 0;
        for (std::size_t at = log.find("text font: "); at != std::string::npos; at = log.find("text font: ", at + 1))
            ++fontLines;
        EXPECT_EQ(fontLines, 1) << log;
        EXPECT_NE(log.find(c.drawnBy), std::string::npos) << log;
        int w = 0, h = 0;
        ASSERT_TRUE(engine::ReadPngSize(shot, "screenshot", w, h));
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 720);

        ShotRequest expected;
        expected.packagedDir = testing_support::TestWorld::AssetsDir();
        expected.out = dir / "expected.png";
        expected.scene = c.scene;
        expected.level = c.level;
        expected.frames = 5;
        expected.language = Language::English;
        expected.host = "none";
        ASSERT_TRUE(TakeShot(expected));
        if (std::string(c.drawnBy) != "GPU renderer") {
            EXPECT_TRUE(testing_support::ReadBytes(shot) == testing_support::ReadBytes(expected.out))
                << "the window does not show " << c.scene;
            continue;
        }
        engine::Result<engine::RgbaImage> shown = engine::ReadPng(shot), drawn = engine::ReadPng(expected.out);
        ASSERT_TRUE(shown && drawn);
        const testing_support::PictureDifference d =
            testing_support::ComparePictures(shown.Value(), drawn.Value(), testing_support::kGpuTolerance);
        EXPECT_LE(d.share, testing_support::kGpuMostOff)
            << "the window does not show " << c.scene << " (worst channel off by " << d.worst << ")";
    }
}

}  // namespace
}  // namespace app
