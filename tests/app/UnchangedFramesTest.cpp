// Frames that draw what is already shown cost next to nothing: offscreen, only the rows
// that changed are composited again (byte for byte as a full redraw, checked over a level
// being played); in the window, an unchanged frame is not drawn at all.
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Play.h"
#include "engine/render/Fonts.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Controls.h"
#include "support/PlayScene.h"
#include "support/TempDir.h"

namespace app {
namespace {

using engine::Key;
using testing_support::PlayScene;
using testing_support::PlaySceneOptions;

TEST(UnchangedFrames, RedrawingTheChangesOfALevelBeingPlayedGivesTheFullPicture) {
    PlaySceneOptions o;
    o.loadLevel = 2;
    PlayScene s(o);
    s.tw.world.SetScreenSize(640, 360);
    const std::string font = engine::ChooseTextFont(COILGATE_BUILT_ASSETS).path;
    engine::SceneRenderer kept(testing_support::TestWorld::AssetsDir(), font),
        full(testing_support::TestWorld::AssetsDir(), font);
    engine::RgbaImage picture(640, 360);
    kept.Render(s.tw.world, picture);
    const Key keys[] = {Key::Right, Key::Up, Key::Left, Key::Down, Key::Right};
    int frame = 0, partial = 0, none = 0;
    auto check = [&] {
        const int rows = kept.RenderChanges(s.tw.world, picture);
        engine::RgbaImage whole(640, 360);
        full.Render(s.tw.world, whole);
        ASSERT_TRUE(picture.rgba == whole.rgba) << "frame " << frame;
        partial += rows > 0 && rows < 360;
        none += rows == 0;
        ++frame;
    };
    for (Key k : keys) {
        s.tw.world.GetInput().PressKey(k);
        for (int i = 0; i < 16; ++i) {
            s.tw.Frames(1);
            check();
        }
    }
    // A panel over the level, and away again.
    s.Find("Canvas/StorePanel").GetComponent<engine::Panel>()->Show();
    for (int i = 0; i < 3; ++i, s.tw.Frames(1)) check();
    s.Find("Canvas/StorePanel").GetComponent<engine::Panel>()->Hide();
    for (int i = 0; i < 3; ++i, s.tw.Frames(1)) check();
    EXPECT_GT(partial, 10) << "steps redraw part of the picture";
    EXPECT_GT(none, 10) << "a snake at rest redraws nothing";
}

TEST(UnchangedFrames, TheWindowDoesNotDrawAFrameThatShowsNothingNew) {
    const char* display = std::getenv("DISPLAY");
    if (!(display && *display)) GTEST_SKIP() << "no display";
#if defined(__SANITIZE_ADDRESS__)
    // The system's video libraries keep a few allocations to process exit.
    __lsan::ScopedDisabler systemLibrariesLeak;
#endif
    for (const char* renderer : {"gpu", "cpu"}) {
        testing_support::TempDir dir;
        std::vector<std::string> args = {"coilgate",   "play",   "--frames", "40",         "--data-dir",
                                         dir / "data", "--host", "none",     "--renderer", renderer};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        ASSERT_EQ(RunPlay(ParseOptions(static_cast<int>(argv.size()), argv.data(), kPlayValueFlags, kPlaySwitchFlags),
                          "coilgate"),
                  0);
        const std::string log = testing_support::ReadBytes(dir / "data/coilgate.log");
        int drawn = -1, unchanged = -1;
        const std::size_t at = log.find("frames; ");
        ASSERT_NE(at, std::string::npos) << log;
        ASSERT_EQ(std::sscanf(log.c_str() + at, "frames; %d drawn, %d unchanged", &drawn, &unchanged), 2) << log;
        // The menu at rest: its first picture stands (drawn again only when the system says
        // the window was shown or uncovered, which it may a few times at the start).
        EXPECT_GE(unchanged, 30) << renderer;
        EXPECT_EQ(drawn + unchanged, 40) << renderer;
    }
}

}  // namespace
}  // namespace app
