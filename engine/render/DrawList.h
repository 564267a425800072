#pragma once
// One frame's drawing as a list of commands in drawing order, in target pixels of
// the letterboxed view: what SceneRenderer's walk of the world produces and what
// either executor turns into pixels (the CPU compositor here, the GPU backend in
// engine/backend/gl). Commands point at textures and glyph coverage owned by the
// renderer's caches, so a list is valid until the renderer builds the next one.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Raster.h"
#include "engine/render/RgbaImage.h"

namespace engine {

struct DrawCommand {
    enum class Kind : std::uint8_t {
        Fill,         // rect replaced by color (the view's background and bars)
        Texture,      // texture through toTarget, tinted by color, maybe masked
        Rect,         // color blended over [x0, x1) x [y0, y1), fractional edges partly
        RoundedRect,  // the same with corners rounded by radius, edges anti-aliased
        Text,         // coverage tinted by color with its top left at (x, y); x0..y1 its box
    };
    Kind kind = Kind::Fill;
    raster::PixelRect clip;  // Fill: the rectangle filled
    Color color;
    const raster::Texture* texture = nullptr;  // Texture: the full-size image
    raster::Affine toTarget;
    raster::MaskMode mask = raster::MaskMode::None;
    std::uint32_t maskBegin = 0, maskCount = 0;  // Texture: the masks affecting it, in DrawList::maskRefs
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, radius = 0;
    const raster::Coverage* coverage = nullptr;  // Text
    int x = 0, y = 0;
    /// The texture's or the coverage's serial: what the command shows, compared without
    /// reading through the pointers (an older list's texts may be gone).
    unsigned long long serial = 0;

    /// The same drawing, masks apart (those are compared by SameDrawing).
    bool operator==(const DrawCommand& o) const;
    /// The target pixels the command may change (within its clip).
    raster::PixelRect Area() const;
};

struct DrawList {
    int width = 0, height = 0;  // the target's size in pixels
    std::vector<raster::MaskShape> masks;
    std::vector<std::uint32_t> maskRefs;  // indices into masks, by runs that commands name
    std::vector<DrawCommand> commands;

    void Clear(int targetWidth, int targetHeight);
    /// The masks of a masked command.
    const std::uint32_t* MasksOf(const DrawCommand& c) const { return maskRefs.data() + c.maskBegin; }
};

/// Whether a and b draw the same picture: the same commands with the same masks.
bool SameDrawing(const DrawList& a, const DrawList& b);

/// Where list draws differently from previous, within list's target: around the commands
/// that differ (an empty rectangle when they draw the same, the whole target when the
/// sizes differ). A pixel outside it sees the same commands in the same order in both.
/// previousAreas holds the Area() of each of previous's commands, taken while what they
/// point at was there (previous's textures may be gone since).
raster::PixelRect ChangedArea(const DrawList& previous, const std::vector<raster::PixelRect>& previousAreas,
                              const DrawList& list);

/// The CPU compositor: draws list into target (resized to the list's size), then turns it
/// into straight alpha.
void Composite(const DrawList& list, RgbaImage& target);

/// Composite for a target that holds previous's picture: redraws only a few rectangles
/// around where the two lists differ (each command that differs, at its old place and its
/// new; the rasterizer gives a pixel the same bytes whatever clip it is drawn in, so every
/// pixel comes out as a full redraw makes it); nothing when they draw the same. Falls back
/// to a full redraw when the sizes differ or list does not start by filling the whole
/// target. previous's commands are asked where they draw, so what they point at must still
/// be there (a renderer's images are, for its lifetime). What it drew goes into redrawn
/// when given; the count of rows holding a redrawn pixel is returned.
int CompositeChanges(const DrawList& previous, const DrawList& list, RgbaImage& target,
                     std::vector<raster::PixelRect>* redrawn = nullptr);

}  // namespace engine
