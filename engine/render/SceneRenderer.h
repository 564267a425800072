#pragma once
// Walks what a world shows into a frame's draw list (DrawList.h): the main camera's
// view of the sprites (sorting orders, masks, rotation, mirroring, scaling), then
// the user-interface elements over it (images, buttons with labels, text labels)
// scaled from the 1920 x 1080 reference. Render has the CPU compositor execute the
// list into an RGBA image (screenshots, headless tests, the window without GL); the
// GPU backend (engine/backend/gl) executes the same list, so both show one picture.
// Between frames the renderer keeps what each command was made from, so a frame costs
// what changed in it: unchanged sprites keep their placement and order, and a frame
// in which nothing drawn changed keeps the list as it is.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Result.h"
#include "engine/render/RgbaImage.h"

namespace engine {

class World;
struct DrawList;
namespace raster {
struct Texture;
}

class SceneRenderer {
public:
    /// Sprite images are read from packagedDir (as the asset store names their files);
    /// fontPath is the TrueType font of every text (CJK included): ChooseTextFont's (Fonts.h).
    SceneRenderer(std::string packagedDir, std::string fontPath);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Draws world into target, which keeps its size; a target that is not 16:9 shows the
    /// 16:9 view letterboxed in it (black bars).
    void Render(const World& world, RgbaImage& target);
    /// Render for a target that holds the picture this renderer last drew into it (by Render
    /// or RenderChanges, at that size): redraws only a few rectangles around where the
    /// frame's drawing changed, byte for byte as Render would. The rows holding a redrawn
    /// pixel (0: the picture stands).
    int RenderChanges(const World& world, RgbaImage& target);
    /// The draw list of world for a target of width x height pixels; valid until the next
    /// Build or Render, and while this renderer lives (it owns what the commands point at).
    const DrawList& Build(const World& world, int width, int height);
    /// Bumped each time Build makes its list anew. A frame in which nothing drawn changed
    /// (no transform, sprite renderer, mask, camera, interface element or target size)
    /// keeps the last list and its version: it costs a comparison per drawn component.
    unsigned long long ListVersion() const;

    /// For a GPU that has drawn the list and holds copies of its images: the decoded pixels of
    /// the sprite images go (a few MB for the menu). They are read again from the files when
    /// Render or RenderChanges draws on the CPU, or when the GPU asks for an image it holds no
    /// copy of (RestoreImage); lists and their commands stay valid meanwhile.
    void ReleaseImagePixels();
    /// The pixels of texture, an image in this renderer's lists, read again if they were
    /// released; false when its file no longer gives them (it is then drawn transparent).
    bool RestoreImage(const raster::Texture& texture);

    /// Images decoded ahead (DecodeImages, Fonts aside the slowest part of a first frame): the
    /// next Build takes those it draws instead of decoding them, and lets the others go.
    void TakeImagesDecodedAhead(std::vector<std::pair<std::string, Result<raster::Texture>>> decoded);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/// The image files of what world shows as it stands, before its first frame: visible sprite
/// renderers, active masks, user-interface images and buttons (the sprite each shows), each
/// once. The first frame may show less (scene starts hide things), never more unless a hook
/// shows something; for DecodeImages to decode them ahead.
std::vector<std::string> ImagesShownBy(const World& world);

// The picture is RgbaImage, not Image: Image is the user-interface image component.

}  // namespace engine
