// The GPU backend against the CPU compositor on small scenes built to show each rule
// apart: sorting, translucency and tint, turned and mirrored sprites, art drawn far
// smaller than painted (the halved copies), and masks of every kind side by side.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/DrawList.h"
#include "support/OffscreenGpu.h"
#include "tests/engine/render/RenderTestScene.h"

namespace engine {
namespace {

using namespace render_test;
using testing_support::OffscreenGpu;

// A w x h picture whose alpha rises left to right and whose colour changes by row: every
// texel differs, so a wrong filter or level shows.
RgbaImage Gradient(int w, int h) {
    RgbaImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.rgba.data() + (y * w + x) * 4;
            p[0] = static_cast<std::uint8_t>(255 * x / (w - 1));
            p[1] = static_cast<std::uint8_t>(255 * y / (h - 1));
            p[2] = static_cast<std::uint8_t>((x * 7 + y * 3) % 256);
            p[3] = static_cast<std::uint8_t>(40 + 215 * x / (w - 1));
        }
    return img;
}

void Sorting(RenderTestScene& s) {
    s.AddSprite("Back", s.MakeSprite("red", Solid(30, 30, red)), 0, {-1, 0, 0});
    SpriteRenderer& middle = s.AddSprite("Middle", s.MakeSprite("green", Solid(30, 30, green)), 2, {0, 0.5f, 0});
    middle.color = {1, 1, 1, 0.6f};
    s.AddSprite("Front", s.MakeSprite("blue", Solid(30, 30, blue)), 1, {1, 0, 0}).color = {1, 0.5f, 0.5f, 0.8f};
}

void Transforms(RenderTestScene& s) {
    Sprite quadrants = s.MakeSprite("quadrants", Quadrants());
    s.AddSprite("Turned", quadrants, 0, {-3, 0, 0}).GetTransform().SetEulerAngles({0, 0, 33});
    SpriteRenderer& mirrored = s.AddSprite("Mirrored", quadrants, 0, {0, 1, 0});
    mirrored.flipX = true;
    mirrored.GetTransform().SetLocalScale({2.3f, 1.7f, 1});
    s.AddSprite("Flipped", quadrants, 0, {3, -1, 0}).GetTransform().SetEulerAngles({180, 0, 10});
}

void Shrunk(RenderTestScene& s) {
    // 200 texels drawn over 40 or 13 pixels: the CPU samples a halved copy, so must the GPU.
    Sprite big = s.MakeSprite("big", Gradient(200, 120));
    s.AddSprite("Fifth", big, 0, {-3, 0, 0}).GetTransform().SetLocalScale({0.1f, 0.1f, 1});
    s.AddSprite("Fifteenth", big, 0, {2, 0, 0}).GetTransform().SetLocalScale({0.033f, 0.05f, 1});
    s.AddSprite("Whole", s.MakeSprite("small", Gradient(20, 12)), 0, {0, 2.5f, 0});
}

void Masks(RenderTestScene& s) {
    // Left to right: shown outside, shown inside, inside of a mask whose range misses it,
    // outside with the mask's alpha under one half; one turned mask with a round shape over all.
    RgbaImage disc = Solid(40, 40, clear);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if ((x - 19.5f) * (x - 19.5f) + (y - 19.5f) * (y - 19.5f) < 18 * 18) disc.rgba[(y * 40 + x) * 4 + 3] = 255;
    const MaskInteraction kinds[] = {MaskInteraction::VisibleOutsideMask, MaskInteraction::VisibleInsideMask,
                                     MaskInteraction::VisibleInsideMask};
    for (int i = 0; i < 3; ++i) {
        SpriteRenderer& r =
            s.AddSprite("Piece" + std::to_string(i), s.MakeSprite("piece", Gradient(30, 30)), i, {-4.5f + 3 * i, 0, 0});
        r.maskInteraction = kinds[i];
        SceneObject& m = s.t.Create("Mask" + std::to_string(i));
        m.GetTransform().SetPosition({-4.0f + 3 * i, 0.6f, 0});
        m.GetTransform().SetEulerAngles({0, 0, 20});
        SpriteMask& mask = s.t.Add<SpriteMask>(m);
        mask.sprite = s.MakeSprite("disc", disc);
        mask.isCustomRange = true;
        mask.backSortingOrder = i == 2 ? 5 : -1;
        mask.frontSortingOrder = i == 2 ? 6 : i;
    }
    SpriteRenderer& faint = s.AddSprite("Faint", s.MakeSprite("faintPiece", Solid(30, 30, green)), 9, {4.5f, 0, 0});
    faint.maskInteraction = MaskInteraction::VisibleOutsideMask;
    SceneObject& m = s.t.Create("FaintMask");
    m.GetTransform().SetPosition({4.5f, 0, 0});
    s.t.Add<SpriteMask>(m).sprite = s.MakeSprite("faint", Solid(30, 30, Color{1, 1, 1, 0.45f}));
}

TEST(GpuComposite, EachRuleDrawsAsOnTheCpu) {
    if (!OffscreenGpu::Get()) GTEST_SKIP() << "no GL ES 2.0 context: " << OffscreenGpu::Why();
    struct Case {
        const char* what;
        std::function<void(RenderTestScene&)> build;
        int width, height;
    };
    const Case cases[] = {
        {"sorting and translucency", Sorting, 320, 180},       {"turned, mirrored and scaled", Transforms, 320, 180},
        {"drawn smaller than painted", Shrunk, 320, 180},      {"masks", Masks, 320, 180},
        {"masks, letterboxed and odd-sized", Masks, 331, 240},
    };
    for (const Case& c : cases) {
        RenderTestScene s;
        c.build(s);
        const DrawList& list = s.renderer.Build(s.t.world, c.width, c.height);
        RgbaImage cpu, gpu;
        Composite(list, cpu);
        OffscreenGpu::Get()->Draw(list, gpu);
        ASSERT_EQ(gpu.width, c.width) << c.what;
        const testing_support::PictureDifference d =
            testing_support::ComparePictures(cpu, gpu, testing_support::kGpuTolerance);
        EXPECT_LE(d.share, testing_support::kGpuMostOff) << c.what << ": worst channel off by " << d.worst;
    }
}

}  // namespace
}  // namespace engine
