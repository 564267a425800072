// Pictures written for shot read back pixel for pixel, whatever their content: flat
// areas that compress to nothing and noise that does not compress at all.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/render/ImageCache.h"
#include "engine/render/RgbaImage.h"
#include "support/TempDir.h"

namespace engine {
namespace {

TEST(WritePng, ReadsBackExactly) {
    RgbaImage image(301, 123);  // odd sizes: no row or filter lines up with anything
    std::uint32_t noise = 12345;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
            noise = noise * 1664525u + 1013904223u;
            bool flat = x < 150;
            p[0] = flat ? 200 : static_cast<std::uint8_t>(noise >> 24);
            p[1] = flat ? static_cast<std::uint8_t>(y) : static_cast<std::uint8_t>(noise >> 16);
            p[2] = flat ? static_cast<std::uint8_t>(x) : static_cast<std::uint8_t>(noise >> 8);
            p[3] = 255;  // opaque: the decoder premultiplies, which keeps opaque pixels as they are
        }
    testing_support::TempDir dir;
    ASSERT_TRUE(WritePng(image, dir / "mixed.png").Ok());
    Result<raster::Texture> back = LoadTexture(dir / "mixed.png");
    ASSERT_TRUE(back.Ok());
    ASSERT_EQ(back.Value().width, image.width);
    ASSERT_EQ(back.Value().height, image.height);
    // The decoded texels are kept framed by their edge (raster::Prepare): compare the inside.
    const raster::Texture& t = back.Value();
    ASSERT_EQ(t.framed.size(), static_cast<std::size_t>(t.Stride()) * (t.height + 2));
    int wrong = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
            std::uint32_t want = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
            wrong += t.framed[static_cast<std::size_t>(y + 1) * t.Stride() + x + 1] != want;
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace engine
