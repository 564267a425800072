#pragma once
// The picture the renderer draws into, and where the 16:9 view lies in it.
// Kept apart from SceneRenderer.h so that code which also sees the user-interface
// Image component (engine/ui/Controls.h) can use it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Result.h"

namespace engine {

/// Straight (not premultiplied) RGBA, 8 bits a channel, rows top first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    /// The pixel at (x, y), x right and y down from the top left; channels 0 to 1.
    Color At(int x, int y) const;
};

/// Reads a PNG file (or any picture stb_image reads) as it is stored; an error naming path.
Result<RgbaImage> ReadPng(const std::string& path);

/// Writes image as a PNG file.
Status WritePng(const RgbaImage& image, const std::string& path);

/// Where the 16:9 view lies in a target of width x height pixels, and the mapping of
/// target pixels to user-interface reference pixels (1920 x 1080) that presses use.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;

    static Viewport Letterboxed(int targetWidth, int targetHeight);
    /// A target pixel in reference pixels; points in the bars fall outside 0..1920 x 0..1080.
    void ToReference(float px, float py, float& rx, float& ry) const;
};

}  // namespace engine
