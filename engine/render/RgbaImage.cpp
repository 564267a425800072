#include "engine/render/RgbaImage.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdlib>

// The browser build writes no pictures worth speeding up, and has no zlib of ours: stb's own
// deflate serves there.
#ifndef __EMSCRIPTEN__
#include <zlib.h>

namespace {
// stb's PNG writer with zlib's deflate at its fastest level: a shot's picture is
// written once and read by people and tests, so speed counts more than the last bytes.
unsigned char* DeflateForPng(unsigned char* data, int length, int* outLength, int /*quality*/) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));  // stb frees it with free()
    if (!out) return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_SPEED) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}
}  // namespace
#define STBIW_ZLIB_COMPRESS DeflateForPng
#endif

// The library's own code is not held to our warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/render/Camera.h"

namespace engine {

Color RgbaImage::At(int x, int y) const {
    assert(x >= 0 && x < width && y >= 0 && y < height);
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Result<RgbaImage> ReadPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return Error{path + ": cannot read the picture (" + stbi_failure_reason() + ")"};
    RgbaImage image(w, h);
    std::copy(data, data + image.rgba.size(), image.rgba.begin());
    stbi_image_free(data);
    return image;
}

Status WritePng(const RgbaImage& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return Error{path + ": cannot write an empty or malformed image as PNG"};
    // One filter for every row (left neighbour: flat colours and gradients of the
    // picture turn to runs of zeros) instead of trying all five per row.
    stbi_write_force_png_filter = 1;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
        return Error{path + ": cannot write the PNG file"};
    return {};
}

Viewport Viewport::Letterboxed(int targetWidth, int targetHeight) {
    Viewport v;
    if (targetWidth <= 0 || targetHeight <= 0) return v;
    // Compare 16 * h with 9 * w in integers so an exact 16:9 target has no bars at all.
    if (static_cast<long long>(targetWidth) * 9 > static_cast<long long>(targetHeight) * 16) {
        v.height = targetHeight;
        v.width = static_cast<int>(std::lround(targetHeight * 16.0 / 9.0));
    } else {
        v.width = targetWidth;
        v.height = static_cast<int>(std::lround(targetWidth * 9.0 / 16.0));
    }
    v.x = (targetWidth - v.width) / 2;
    v.y = (targetHeight - v.height) / 2;
    return v;
}

void Viewport::ToReference(float px, float py, float& rx, float& ry) const {
    if (width <= 0 || height <= 0) {
        rx = ry = -1;
        return;
    }
    rx = (px - x) * ReferenceScreen::width / width;
    ry = (py - y) * ReferenceScreen::height / height;
}

}  // namespace engine
