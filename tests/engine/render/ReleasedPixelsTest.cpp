// Where the GPU holds the images it drew, the decoded pixels go and are read again from
// the files when needed: byte for byte what they were, by the image cache, by a CPU
// render after a release, and by the GPU when it must upload a level it has no copy of.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/ImageCache.h"
#include "support/OffscreenGpu.h"
#include "tests/engine/render/RenderTestScene.h"

namespace engine {
namespace {

using namespace render_test;
using testing_support::OffscreenGpu;

// 37 x 23 with partly clear texels, so that each halved copy and the clear margins differ.
RgbaImage Gradient() {
    RgbaImage img(37, 23);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            std::uint8_t* p = img.rgba.data() + (static_cast<std::size_t>(y) * img.width + x) * 4;
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 11);
            p[2] = static_cast<std::uint8_t>((x * y) & 0xFF);
            p[3] = x < 3 ? 0 : static_cast<std::uint8_t>(128 + y * 5);
        }
    return img;
}

struct Levels {
    std::vector<std::vector<std::uint32_t>> framed;
    std::vector<unsigned long long> serials;
};

Levels LevelsOf(const raster::Texture& t) {
    Levels l;
    l.framed.push_back(t.framed);
    l.serials.push_back(t.serial);
    for (const raster::Texture& h : t.halves) {
        l.framed.push_back(h.framed);
        l.serials.push_back(h.serial);
    }
    return l;
}

TEST(ReleasedPixels, TheCacheReadsThemAgainAsTheyWereOrDrawsTheImageClearWhenItCannot) {
    testing_support::TempDir dir;
    ASSERT_TRUE(WritePng(Gradient(), dir / "art.png").Ok());
    ImageCache cache(dir.Path());
    const raster::Texture* t = cache.Get("art.png");
    ASSERT_TRUE(t);
    ASSERT_FALSE(t->halves.empty());
    const Levels before = LevelsOf(*t);

    cache.ReleasePixels();
    EXPECT_EQ(t->framed.capacity(), 0u);
    for (const raster::Texture& h : t->halves) EXPECT_EQ(h.framed.capacity(), 0u);
    EXPECT_EQ(t->width, 37);
    EXPECT_EQ(t->serial, before.serials[0]) << "the GPU's copies and draw lists name images by serial";
    EXPECT_EQ(cache.Get("art.png"), t) << "the same image, not decoded again";

    ASSERT_TRUE(cache.Restore(*t));
    const Levels after = LevelsOf(*t);
    EXPECT_TRUE(after.framed == before.framed);
    EXPECT_TRUE(after.serials == before.serials);

    // Another picture in the file: the pixels cannot come back, and the image draws clear
    // at its old size rather than not at all or out of bounds.
    cache.ReleasePixels();
    ASSERT_TRUE(WritePng(Solid(12, 12, red), dir / "art.png").Ok());
    EXPECT_FALSE(cache.Restore(*t));
    ASSERT_EQ(t->framed.size(), static_cast<std::size_t>(t->Stride()) * (t->height + 2));
    for (std::uint32_t texel : t->framed) ASSERT_EQ(texel, 0u);
    for (const raster::Texture& h : t->halves)
        EXPECT_EQ(h.framed.size(), static_cast<std::size_t>(h.Stride()) * (h.height + 2));
}

TEST(ReleasedPixels, ACpuRenderAfterAReleaseDrawsTheSamePicture) {
    RenderTestScene s;
    const ChangingSprites sprites = AddChangingSprites(s);
    s.AddSprite("Gradient", s.MakeSprite("gradient", Gradient()), 3, {0, -2, 0});
    const RgbaImage whole = s.Draw();
    s.renderer.ReleaseImagePixels();
    EXPECT_TRUE(s.Draw().rgba == whole.rgba) << "rendered whole";

    // Only the changes: the kept picture is drawn over where a sprite moved.
    RgbaImage kept = whole;
    s.renderer.ReleaseImagePixels();
    sprites.a.GetTransform().SetPosition({-1.2f, -0.3f, 0});
    ASSERT_GT(s.renderer.RenderChanges(s.t.world, kept), 0);
    EXPECT_TRUE(kept.rgba == s.Draw().rgba) << "rendered where it changed";
}

TEST(ReleasedPixels, TheGpuReadsBackAnImageWhoseLevelItHasNoCopyOf) {
    OffscreenGpu* gpu = OffscreenGpu::Get();
    if (!gpu) GTEST_SKIP() << "no GL ES 2.0 context: " << OffscreenGpu::Why();
    RenderTestScene s;
    AddChangingSprites(s);
    SpriteRenderer& g = s.AddSprite("Gradient", s.MakeSprite("gradient", Gradient()), 3, {0, -2, 0});
    Result<std::unique_ptr<GlRenderer>> made = GlRenderer::Create();
    ASSERT_TRUE(made) << made.ErrorMessage();
    GlRenderer& drawer = *made.Value();
    drawer.SetTexelSource([&](const raster::Texture& image) { return s.renderer.RestoreImage(image); });
    RgbaImage shown;
    gpu->DrawWith(drawer, s.renderer.Build(s.t.world, 320, 180), shown);
    s.renderer.ReleaseImagePixels();

    // A quarter the size: a halved copy the GPU never uploaded, from pixels it must read again.
    g.GetTransform().SetLocalScale({0.25f, 0.25f, 1});
    const DrawList& list = s.renderer.Build(s.t.world, 320, 180);
    gpu->DrawWith(drawer, list, shown);
    Result<std::unique_ptr<GlRenderer>> fresh = GlRenderer::Create();
    ASSERT_TRUE(fresh) << fresh.ErrorMessage();
    fresh.Value()->SetTexelSource([&](const raster::Texture& image) { return s.renderer.RestoreImage(image); });
    RgbaImage whole;
    gpu->DrawWith(*fresh.Value(), list, whole);
    EXPECT_TRUE(shown.rgba == whole.rgba);

    // Without a source, images that let go of their pixels are left out, not read out of
    // bounds: a renderer that holds no copies draws the background alone.
    s.renderer.ReleaseImagePixels();
    Result<std::unique_ptr<GlRenderer>> sourceless = GlRenderer::Create();
    ASSERT_TRUE(sourceless) << sourceless.ErrorMessage();
    RgbaImage without;
    gpu->DrawWith(*sourceless.Value(), s.renderer.Build(s.t.world, 320, 180), without);
    int other = 0;
    for (int y = 0; y < without.height; ++y)
        for (int x = 0; x < without.width; ++x) other += !Close(without.At(x, y), background);
    EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace engine
