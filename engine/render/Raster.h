#pragma once
// The drawing primitives of the CPU compositor. While a frame is drawn the target
// holds premultiplied pixels (so "over" is one multiply-add a channel and
// filtering never bleeds colour out of transparent texels); Unpremultiply turns
// it back into the straight RGBA that RgbaImage promises once the frame is done.
// Pixels are handled packed, one std::uint32_t each with the bytes R, G, B, A in
// memory order (so alpha is the top byte on the little-endian machines we build for).
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/RgbaImage.h"

namespace engine::raster {

/// A decoded sprite image, premultiplied, and its successively halved copies (the
/// game's art is drawn several times smaller than it is painted, and bilinear
/// filtering alone would shimmer and thrash the cache).
struct Texture {
    int width = 0;
    int height = 0;
    /// width x height packed texels, rows top first, as decoded; Prepare consumes them.
    std::vector<std::uint32_t> texels;
    /// After Prepare: (width + 2) x (height + 2), the texels framed by copies of their edge,
    /// so that the filter never needs to clamp.
    std::vector<std::uint32_t> framed;
    std::vector<Texture> halves;  // halves[0] is half the size of this one, and so on down to 1 x 1
    /// After Prepare: the texels that are not fully transparent lie in [x0, x1) x [y0, y1),
    /// so drawing can skip the clear margins that much of the art has (empty when all are clear).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    /// After Prepare: told apart from every other texture and copy of the process (a GPU
    /// backend keeps its own copy by it).
    unsigned long long serial = 0;

    int Stride() const { return width + 2; }
};

/// A number never handed out before in this process.
unsigned long long NextSerial();

/// Makes texture ready to draw: builds the halved copies by 2 x 2 box filtering and the
/// framed texels of each, and releases the plain texels.
void Prepare(Texture& texture);
/// Glyph coverage of a rendered text, 0 to 255 a pixel, rows top first.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
    /// Told apart from every other coverage and texture (raster::NextSerial; a GPU copy is kept by it).
    unsigned long long serial = 0;
};

/// A half-open rectangle of target pixels: x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect Intersect(const PixelRect& o) const;
};

/// Texel space (u to the right, t downward, in texels; texel (i, j) spans [i, i+1) x [j, j+1))
/// mapped to target pixels: p = origin + u * uAxis + t * tAxis.
struct Affine {
    float ox = 0, oy = 0;
    float ux = 1, uy = 0;
    float tx = 0, ty = 1;
};

/// A shape that cuts a renderer: where the texture's filtered alpha exceeds one half.
struct MaskShape {
    const Texture* texture = nullptr;
    Affine toTarget;
};

enum class MaskMode { None, Inside, Outside };

/// The halved copy of full that DrawTexture samples for fullToTarget (one to two texels a
/// pixel along the axis that shrinks least), and that copy's own mapping in levelToTarget;
/// nullptr for a degenerate mapping.
const Texture* ChooseLevel(const Texture& full, const Affine& fullToTarget, Affine& levelToTarget);

/// Fills rect of target with colour, replacing what is there.
void Fill(RgbaImage& target, const PixelRect& rect, Color color);

/// Draws texture over target through toTarget with bilinear filtering, tinted, inside clip;
/// with a mask mode other than None only where at least one (Inside) or none (Outside) of
/// masks covers the pixel. A degenerate mapping (the sprite seen edge-on) draws nothing.
void DrawTexture(RgbaImage& target, const PixelRect& clip, const Texture& texture, const Affine& toTarget, Color tint,
                 MaskMode mode = MaskMode::None, const std::vector<const MaskShape*>* masks = nullptr);

/// Blends colour over the rectangle [x0, x1) x [y0, y1) in target pixels (fractional edges
/// get partial coverage), inside clip.
void FillRect(RgbaImage& target, const PixelRect& clip, float x0, float y0, float x1, float y1, Color color);

/// Blends colour over a rectangle with corners rounded by radius pixels, edges anti-aliased.
void FillRoundedRect(RgbaImage& target, const PixelRect& clip, float x0, float y0, float x1, float y1, float radius,
                     Color color);

/// Blends colour, weighted by coverage, over target with the coverage's top left at (x, y).
void DrawCoverage(RgbaImage& target, const PixelRect& clip, const Coverage& coverage, int x, int y, Color color);

/// Straight colour into the packed premultiplied form.
std::uint32_t Premultiplied(Color color);

/// Turns the premultiplied pixels of a finished frame into straight alpha.
void Unpremultiply(RgbaImage& target);
/// The same for the pixels of rect only.
void Unpremultiply(RgbaImage& target, const PixelRect& rect);

/// The screen bounds of a texture drawn through toTarget, rounded outward.
PixelRect Bounds(const Affine& toTarget, int width, int height);

}  // namespace engine::raster
