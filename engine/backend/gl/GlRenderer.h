#pragma once
// The GPU executor of a frame's draw list, over OpenGL ES 2.0 (GLSL ES 1.00, nothing
// newer, so that WebGL 1 runs it too). Sprite images go into atlas pages, each at the
// halved copy the CPU compositor would sample, framed by their edge texels exactly
// as there, so filtering matches it; texts go into the same pages (uploaded once per
// text), so a button and its label share a batch; when the pages fill up they start
// afresh. Quads are batched across commands until the page or the clip changes; a masked sprite writes its masks into
// the stencil buffer (alpha above one half, by discard) and is drawn where they are (or are not). Blending is
// premultiplied "over" (GL_ONE, GL_ONE_MINUS_SRC_ALPHA). The picture is kept between frames,
// so a frame hands the GL only the commands that touch where it changed.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Result.h"
#include "engine/render/DrawList.h"
#include "engine/render/RgbaImage.h"

namespace engine {

/// What a frame cost the GL: draw calls and binds of a texture other than the one bound.
struct GlFrameStats {
    int drawCalls = 0;
    int textureSwitches = 0;
    int quads = 0;
};

class GlRenderer {
public:
    /// Needs a current ES 2.0 context whose bound framebuffer has a stencil buffer of at
    /// least 8 bits (masks would silently do nothing without it); an error that says why.
    static Result<std::unique_ptr<GlRenderer>> Create();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Draws list into the bound framebuffer, whose size the list gives. Only where list
    /// differs from the one drawn before is drawn again (ChangedArea); a GPU draws each pixel
    /// alike whichever others it draws, so the picture is a full redraw's.
    void Draw(const DrawList& list);
    /// Whether the bound framebuffer keeps its pixels from one Draw to the next with nothing
    /// else drawing into it (an offscreen target): the changes are then drawn straight into
    /// it. Otherwise (the default: a window's back buffer is undefined once swapped) the
    /// picture is kept in a framebuffer of the renderer's own, redrawn there where it
    /// changed and copied whole into the target.
    void SetTargetKeepsPixels(bool keeps);
    /// Where an image's texels come from when the GPU holds no copy of the level it draws and
    /// the image has let go of them (SceneRenderer::ReleaseImagePixels): source reads them back
    /// into the image, true when it could. Without a source such an image is not drawn.
    void SetTexelSource(std::function<bool(const raster::Texture& image)> source);
    const GlFrameStats& LastFrameStats() const { return stats; }

private:
    GlRenderer() = default;
    struct State;
    std::unique_ptr<State> gl;
    GlFrameStats stats;
};

/// The bound framebuffer's width x height pixels as straight RGBA, rows top first (GL
/// reads them bottom up).
void ReadFramebuffer(int width, int height, RgbaImage& out);

}  // namespace engine
