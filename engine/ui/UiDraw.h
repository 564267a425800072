#pragma once
// Drawing of the user-interface elements, over the world's picture: each active,
// enabled element in hierarchy order (later ones on top), its reference-pixel
// rectangle scaled into the 16:9 viewport.
#include "engine/render/Raster.h"
#include "engine/render/RgbaImage.h"

namespace engine {

class World;
class ImageCache;
class TextCache;

/// Draws the elements of world's loaded scenes (kept objects included) over target, a
/// premultiplied frame in progress, clipped to viewport.
void DrawUi(const World& world, RgbaImage& target, const Viewport& viewport, ImageCache& images, TextCache& texts);

}  // namespace engine
