#pragma once
// Drawing of the user-interface elements, over the world's picture: each active,
// enabled element in hierarchy order (later ones on top), its reference-pixel
// rectangle scaled into the 16:9 viewport.
#include "engine/render/DrawList.h"
#include "engine/render/Raster.h"
#include "engine/render/RgbaImage.h"

namespace engine {

class World;
class ImageCache;
class TextCache;

/// Appends the drawing of the elements of world's loaded scenes (kept objects included)
/// to out, clipped to viewport.
void DrawUi(const World& world, DrawList& out, const Viewport& viewport, ImageCache& images, TextCache& texts);

}  // namespace engine
