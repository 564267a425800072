// The window drawn by the GPU: only where a display exists (a desktop session, or the
// suite run under xvfb-run); skipped otherwise.
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <string>

#include "engine/backend/sdl/SdlWindow.h"
#include "support/Display.h"
#include "support/OffscreenGpu.h"
#include "tests/engine/render/RenderTestScene.h"

namespace engine {
namespace {

using namespace render_test;

using testing_support::HaveDisplay;

TEST(SdlWindowGpu, FramesThatRedrawOnlyTheirChangesShowTheWholePicture) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display";
#if defined(__SANITIZE_ADDRESS__)
    // The system's video and session-bus libraries keep a few allocations to process
    // exit; those are theirs, not ours. Memory errors are still caught.
    __lsan::ScopedDisabler systemLibrariesLeak;
#endif
    Result<std::unique_ptr<SdlWindow>> opened = SdlWindow::Open({"Coilgate test", 640, 360, true});
    ASSERT_TRUE(opened) << opened.ErrorMessage();
    SdlWindow& window = *opened.Value();
    if (!window.UsesGpu()) GTEST_SKIP() << "no OpenGL ES 2.0 context for a window here";
    window.KeepFrames(true);
    RenderTestScene s;
    const ChangingSprites sprites = AddChangingSprites(s);
    // Each frame changes a part of the picture: whether the window keeps its pixels across
    // swaps or the GPU keeps a picture of its own, the rest must still be what was drawn.
    const Vec3 path[] = {{-2, 0, 0}, {-1.4f, 0.3f, 0}, {-0.6f, -0.8f, 0}, {0.9f, 0.2f, 0}, {0.9f, 0.2f, 0}};
    int frame = 0;
    for (const Vec3& at : path) {
        sprites.a.GetTransform().SetPosition(at);
        sprites.b.color = {1, 1, 1, 0.2f + 0.15f * frame++};
        window.Draw(s.t.world, s.renderer);
        const RgbaImage& shown = window.LastFrame();
        ASSERT_EQ(shown.width, 640);
        // The CPU's picture of the same frame, drawn whole.
        RgbaImage whole(shown.width, shown.height);
        s.renderer.Render(s.t.world, whole);
        const testing_support::PictureDifference d =
            testing_support::ComparePictures(shown, whole, testing_support::kGpuTolerance);
        EXPECT_LE(d.share, testing_support::kGpuMostOff) << "frame " << frame << ", worst channel off by " << d.worst;
    }
}

}  // namespace
}  // namespace engine
