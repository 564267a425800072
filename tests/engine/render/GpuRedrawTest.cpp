// The GPU backend keeps its picture and draws again only where the list changed: after
// each kind of change the picture is, byte for byte, what a renderer drawing the whole
// list for the first time gives; both with a picture of its own (the window) and drawing
// straight into a target that keeps its pixels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/ui/Controls.h"
#include "support/OffscreenGpu.h"
#include "tests/engine/render/RenderTestScene.h"

namespace engine {
namespace {

using namespace render_test;
using testing_support::OffscreenGpu;

TEST(GpuRedraw, DrawingOnlyTheChangesGivesTheWholeRedrawsPicture) {
    OffscreenGpu* gpu = OffscreenGpu::Get();
    if (!gpu) GTEST_SKIP() << "no GL ES 2.0 context: " << OffscreenGpu::Why();
    for (bool targetKeeps : {false, true}) {
        RenderTestScene s;
        const ChangingSprites sprites = AddChangingSprites(s);
        SpriteRenderer& a = sprites.a;
        SpriteRenderer& b = sprites.b;
        SceneObject& maskObj = sprites.mask;
        TextLabel& label = s.t.Add<TextLabel>(s.t.Create("Label"));
        label.size = {600, 200, 0};
        label.offset = {500, 300, 0};
        label.text = "12";
        label.color = white;

        struct Step {
            const char* what;
            std::function<void()> change;
        };
        const Step steps[] = {
            {"nothing", [] {}},
            {"a sprite moves by part of a pixel",
             [&] {
                 a.GetTransform().SetPosition({-1.93f, 0.02f, 0});
             }},
            {"a sprite turns",
             [&] {
                 b.GetTransform().SetEulerAngles({0, 0, 17});
             }},
            {"a tint",
             [&] {
                 b.color = {1, 0.5f, 0.2f, 0.7f};
             }},
            {"the drawing order", [&] { a.sortingOrder = 5; }},
            {"the mask moves",
             [&] {
                 maskObj.GetTransform().SetPosition({2.2f, 0.9f, 0});
             }},
            {"a text", [&] { label.text = "13"; }},
            {"a sprite goes", [&] { a.Object().SetActive(false); }},
            {"it comes back", [&] { a.Object().SetActive(true); }},
            {"the camera moves",
             [&] {
                 s.camera->GetTransform().SetPosition({0.3f, 0.1f, -10});
             }},
        };
        gpu->Renderer().SetTargetKeepsPixels(targetKeeps);
        RgbaImage kept;
        gpu->Draw(s.renderer.Build(s.t.world, 320, 180), kept);
        for (const Step& step : steps) {
            step.change();
            const DrawList& list = s.renderer.Build(s.t.world, 320, 180);
            gpu->Draw(list, kept);
            Result<std::unique_ptr<GlRenderer>> fresh = GlRenderer::Create();
            ASSERT_TRUE(fresh) << fresh.ErrorMessage();
            RgbaImage whole;
            gpu->DrawWith(*fresh.Value(), list, whole);
            EXPECT_TRUE(kept.rgba == whole.rgba) << step.what << (targetKeeps ? ", target keeps pixels" : "");
            if (step.what == std::string("nothing")) {
                // No command is given to the GL again; only the copy of the kept picture is.
                EXPECT_EQ(gpu->Renderer().LastFrameStats().quads, targetKeeps ? 0 : 1);
            }
        }
    }
    gpu->Renderer().SetTargetKeepsPixels(false);
}

}  // namespace
}  // namespace engine
