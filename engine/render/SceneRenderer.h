#pragma once
// Draws what a world shows into an RGBA image, on the CPU: the main camera's view
// of the sprites (sorting orders, masks, rotation, mirroring, scaling), then the
// user-interface elements over it (images, buttons with labels, text labels)
// scaled from the 1920 x 1080 reference. The same picture serves the window (the
// image is uploaded as one texture per frame), screenshots and headless tests,
// so every backend shows exactly the same pixels.
#include <memory>
#include <string>

#include "engine/render/RgbaImage.h"

namespace engine {

class World;

class SceneRenderer {
public:
    /// Sprite images are read from packagedDir (as the asset store names their files);
    /// fontPath is the TrueType font of every text (CJK included): ChooseTextFont's (Fonts.h).
    SceneRenderer(std::string packagedDir, std::string fontPath);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Draws world into target, which keeps its size; a target that is not 16:9 shows the
    /// 16:9 view letterboxed in it (bars in the camera's background colour, darkened).
    void Render(const World& world, RgbaImage& target);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// The picture is RgbaImage, not Image: Image is the user-interface image component.

}  // namespace engine
