// The GPU backend draws the game's scenes as the CPU compositor does: each scene's draw
// list executed by both (the GPU offscreen, through EGL with no display) and compared
// pixel by pixel, in both languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Fonts.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Controls.h"
#include "support/MenuScene.h"
#include "support/OffscreenGpu.h"
#include "support/PlayScene.h"

namespace app {
namespace {

using engine::Key;
using Language = game::TextTranslatorManager::Language;
using testing_support::MenuScene;
using testing_support::MenuSceneOptions;
using testing_support::OffscreenGpu;
using testing_support::PlayScene;
using testing_support::PlaySceneOptions;

// The same size goes to the world's screen and to the renderer's Build, so the scene and its draw
// list agree on the picture they fill.
constexpr int kWidth = 1280, kHeight = 720;

struct Pictures {
    engine::RgbaImage cpu, gpu;
    long masked = 0;  // commands cut by at least one mask
};

// The draw list is built once and handed to both backends, so a difference between the two
// pictures comes from executing the commands, not from building them. OffscreenGpu::Get() is
// dereferenced unchecked: callers must first make sure that it is not null.
Pictures DrawBoth(engine::World& world) {
    Pictures p;
    engine::SceneRenderer renderer(testing_support::TestWorld::AssetsDir(),
                                   engine::ChooseTextFont(COILGATE_BUILT_ASSETS).path);
    const engine::DrawList& list = renderer.Build(world, kWidth, kHeight);
    // A command with a mask mode but no mask to apply does not count, since nothing cuts it.
    p.masked = std::count_if(list.commands.begin(), list.commands.end(), [](const engine::DrawCommand& c) {
        return c.mask != engine::raster::MaskMode::None && c.maskCount > 0;
    });
    engine::Composite(list, p.cpu);
    OffscreenGpu::Get()->Draw(list, p.gpu);
    return p;
}

// The packaged art has no masks of its own: mid-step, the bend the body draws at the
// corner (shown outside masks) gets one cut across it, turned, with the bend's own art
// as its shape; the head is set to show only inside it.
void MaskTheBend(PlayScene& s) {
    // If several renderers match, the last one found is used. The assertion leaves only this
    // function, so the caller still goes on to draw.
    engine::SpriteRenderer* bend = nullptr;
    for (engine::SpriteRenderer* r : s.tw.world.FindComponents<engine::SpriteRenderer>())
        if (r->maskInteraction == engine::MaskInteraction::VisibleOutsideMask) bend = r;
    ASSERT_NE(bend, nullptr) << "no bend mid-turn";
    engine::SceneObject& maskObj = s.tw.Create("TestMask");
    // With cells of 0.6 units, the shift is a third of a cell across and a quarter up. Together
    // with the turn it keeps the mask from lying exactly over the bend, which would leave no
    // slanted cut to compare.
    maskObj.GetTransform().SetPosition(bend->GetTransform().Position() + engine::Vec3{0.2f, 0.15f, 0});
    maskObj.GetTransform().SetEulerAngles({0, 0, 30});
    s.tw.Add<engine::SpriteMask>(maskObj).sprite = bend->sprite;
    if (auto* head = s.Head()->Object().GetComponentInChildren<engine::SpriteRenderer>())
        head->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
}

TEST(GpuPicture, TheGamesScenesLookTheSameOnBothBackends) {
    // This has to come before any scene is drawn, because DrawBoth relies on the context being
    // there.
    if (!OffscreenGpu::Get()) GTEST_SKIP() << "no GL ES 2.0 context: " << OffscreenGpu::Why();
    struct Case {
        std::string what;
        // Each call builds a fresh scene, so nothing carries over from one case or language to the
        // next.
        std::function<Pictures(Language)> draw;
        bool masks = false;
    };
    // The outer call fixes the panel, the inner one takes the language; a null panel leaves the
    // menu as it opens.
    auto menu = [](const char* panel) {
        return [panel](Language language) {
            MenuSceneOptions o;
            o.scene.language = language;
            MenuScene s(o);
            s.tw.world.SetScreenSize(kWidth, kHeight);
            if (panel) {
                s.Find(panel).GetComponent<engine::Panel>()->Show();
                s.tw.Frames(2);
            }
            return DrawBoth(s.tw.world);
        };
    };
    auto play = [](const char* panel, bool midTurn) {
        return [panel, midTurn](Language language) {
            PlaySceneOptions o;
            o.scene.language = language;
            o.loadLevel = 2;
            PlayScene s(o);
            s.tw.world.SetScreenSize(kWidth, kHeight);
            // The order matters: the bend exists only while the step is under way, so the mask is
            // placed after these frames, and no further frame runs before drawing unless a panel
            // is asked for too.
            if (midTurn) {
                s.tw.world.GetInput().PressKey(Key::Right);
                s.tw.Frames(6);
                MaskTheBend(s);
            }
            if (panel) {
                s.Find(panel).GetComponent<engine::Panel>()->Show();
                s.tw.Frames(2);
            }
            return DrawBoth(s.tw.world);
        };
    };
    std::vector<Case> cases = {{"menu", menu(nullptr)},
                               {"skins panel", menu("Canvas/SkinsPanel")},
                               {"level", play(nullptr, false)},
                               {"level mid-turn, masked", play(nullptr, true), true}};
    // The panel's path doubles as the case's name.
    for (const char* panel : {"Canvas/FailPanel", "Canvas/WinPanel", "Canvas/RewardPanel", "Canvas/StorePanel"})
        cases.push_back({panel, play(panel, false)});
    const char* keep = std::getenv("COILGATE_KEEP_PICTURES");  // a folder to look at them in
    for (Language language : {Language::Chinese, Language::English}) {
        const std::string in = language == Language::Chinese ? " (zh)" : " (en)";
        for (const Case& c : cases) {
            const std::string what = c.what + in;
            Pictures p = c.draw(language);
            // Pixels can only be paired in pictures of one size, so a mismatch ends the whole
            // test.
            ASSERT_EQ(p.cpu.width, p.gpu.width) << what;
            if (c.masks) {
                // Without this, the masked case could pass with no mask drawn by either backend.
                EXPECT_GT(p.masked, 0) << what << ": no mask in play";
            }
            // Written before the comparison, so the pictures of a failing case are kept as well.
            if (keep) {
                std::string name = what;
                // For example, "Canvas/FailPanel (en)" becomes "Canvas_FailPanel__en_", which
                // holds no folder separator.
                for (char& ch : name)
                    if (ch == '/' || ch == ' ' || ch == ',' || ch == '(' || ch == ')') ch = '_';
                (void)engine::WritePng(p.cpu, std::string(keep) + "/" + name + ".cpu.png");
                (void)engine::WritePng(p.gpu, std::string(keep) + "/" + name + ".gpu.png");
            }
            const testing_support::PictureDifference d =
                testing_support::ComparePictures(p.cpu, p.gpu, testing_support::kGpuTolerance);
            // The limit is on the share that is off; the worst channel only appears in the
            // message. A failure here lets the remaining cases run.
            EXPECT_LE(d.share, testing_support::kGpuMostOff) << what << ": worst channel off by " << d.worst;
        }
    }
}

}  // namespace
}  // namespace app
