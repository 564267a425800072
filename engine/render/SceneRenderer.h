#pragma once
// Draws what a world shows into an RGBA image, on the CPU: the main camera's view
// of the sprites (sorting orders, masks, rotation, mirroring, scaling), then the
// user-interface elements over it (images, buttons with labels, text labels)
// scaled from the 1920 x 1080 reference. The same picture serves the window (the
// image is uploaded as one texture per frame), screenshots and headless tests,
// so every backend shows exactly the same pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Result.h"

namespace engine {

class World;

/// Straight (not premultiplied) RGBA, 8 bits a channel, rows top first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    /// The pixel at (x, y), x right and y down from the top left; channels 0 to 1.
    Color At(int x, int y) const;
};

/// Writes image as a PNG file.
Status WritePng(const Image& image, const std::string& path);

class SceneRenderer {
public:
    /// Sprite images are read from packagedDir (as the asset store names their files);
    /// fontPath is the TrueType font of every text (CJK included).
    SceneRenderer(std::string packagedDir, std::string fontPath);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Draws world into target, which keeps its size; a target that is not 16:9 shows the
    /// 16:9 view letterboxed in it (bars in the camera's background colour, darkened).
    void Render(const World& world, Image& target);

    /// The font of the machine's CJK package, or "" when none is installed.
    static std::string DefaultFontPath();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/// Where the 16:9 view lies in a target of width x height pixels, and the mapping of
/// target pixels to user-interface reference pixels (1920 x 1080) that presses use.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;

    static Viewport Letterboxed(int targetWidth, int targetHeight);
    /// A target pixel in reference pixels; points in the bars fall outside 0..1920 x 0..1080.
    void ToReference(float px, float py, float& rx, float& ry) const;
};

}  // namespace engine
