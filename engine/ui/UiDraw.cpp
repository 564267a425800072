/*
 * Turns the active, enabled interface elements into draw commands appended to a list. DrawUi
 * builds one Frame from the viewport's origin, scale and clip, then picks a drawing routine by
 * element type, and the reference rectangles are mapped to target pixels through that Frame.
 * Commands are appended back to front. Textures and text coverage come from the two caches, and
 * the commands keep pointers to them, so the cached data must outlive the use of the list.
 */
#include "engine/ui/UiDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCache.h"
#include "engine/render/TextCache.h"
#include "engine/ui/Controls.h"

namespace engine {
namespace {

// The look of a button that has no sprite of its own.
constexpr Color buttonFill{0.96f, 0.95f, 0.91f, 1};
constexpr Color buttonPressedFill{0.76f, 0.78f, 0.82f, 1};
constexpr Color buttonDisabledFill{0.80f, 0.80f, 0.80f, 0.85f};
constexpr Color buttonEdge{0.30f, 0.34f, 0.42f, 1};
constexpr Color buttonDisabledEdge{0.58f, 0.58f, 0.58f, 0.85f};
constexpr Color buttonShadow{0, 0, 0, 0.22f};
constexpr Color buttonLabel{0.16f, 0.18f, 0.24f, 1};
constexpr Color buttonDisabledLabel{0.48f, 0.48f, 0.48f, 1};

struct Frame {
    DrawList& out;
    raster::PixelRect clip;
    float ox, oy, scale;  // target pixel = origin + reference pixel * scale
    ImageCache& images;
    TextCache& texts;

    // The reference rectangle in target pixels.
    void Map(const ScreenRect& r, float& x0, float& y0, float& x1, float& y1) const {
        x0 = ox + r.x * scale;
        y0 = oy + r.y * scale;
        // The far edge is scaled from the summed coordinate, so an element that starts where
        // another ends gets the same edge. With ox 10 and scale 0.5, x 100 and width 200 give 60
        // to 160.
        x1 = ox + (r.x + r.width) * scale;
        y1 = oy + (r.y + r.height) * scale;
    }
    void Texture(const raster::Texture& tex, const raster::Affine& m, Color tint) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Texture;
        c.clip = clip;
        c.color = tint;
        c.texture = &tex;
        c.serial = tex.serial;
        c.toTarget = m;
        out.commands.push_back(c);
    }
    void Rect(DrawCommand::Kind kind, float rx0, float ry0, float rx1, float ry1, float radius, Color color) {
        DrawCommand c;
        c.kind = kind;
        c.clip = clip;
        c.color = color;
        c.x0 = rx0, c.y0 = ry0, c.x1 = rx1, c.y1 = ry1, c.radius = radius;
        out.commands.push_back(c);
    }
    void RoundedRect(float rx0, float ry0, float rx1, float ry1, float radius, Color color) {
        Rect(DrawCommand::Kind::RoundedRect, rx0, ry0, rx1, ry1, radius, color);
    }
    void Text(const raster::Coverage& coverage, int x, int y, Color color) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Text;
        c.clip = clip;
        c.color = color;
        c.coverage = &coverage;
        c.serial = coverage.serial;
        // Its box, so that the rows it covers are known without the coverage.
        c.x0 = static_cast<float>(x), c.y0 = static_cast<float>(y);
        c.x1 = static_cast<float>(x + coverage.width), c.y1 = static_cast<float>(y + coverage.height);
        c.x = x, c.y = y;
        out.commands.push_back(c);
    }
};

// False when the sprite has no readable image (the cache has said so once).
bool DrawStretched(Frame& f, const Sprite& sprite, const ScreenRect& rect, Color tint) {
    const raster::Texture* tex = sprite ? f.images.Get(sprite->file) : nullptr;
    if (!tex) return false;
    float x0, y0, x1, y1;
    f.Map(rect, x0, y0, x1, y1);
    // Each axis is stretched on its own, so the aspect ratio is not kept: a texture 64 pixels wide
    // in a rectangle 32 target pixels wide is scaled by 0.5 across.
    raster::Affine m{x0, y0, (x1 - x0) / tex->width, 0, 0, (y1 - y0) / tex->height};
    f.Texture(*tex, m, tint);
    return true;
}

void DrawText(Frame& f, const std::string& text, float fontSize, Color color, TextAlignment alignment,
              const ScreenRect& rect) {
    if (text.empty() || color.a <= 0) return;
    float x0, y0, x1, y1;
    f.Map(rect, x0, y0, x1, y1);
    float align = alignment == TextAlignment::Left ? 0.0f : alignment == TextAlignment::Right ? 1.0f : 0.5f;
    int pixelSize = static_cast<int>(std::lround(fontSize * f.scale));
    // At least 1, since a very narrow rectangle would otherwise give a wrap width of 0 or less.
    int wrap = std::max(1, static_cast<int>(std::floor(x1 - x0)));
    const raster::Coverage* cov = f.texts.Get(text, pixelSize, wrap, align);
    if (!cov) return;
    // Whole pixels keep glyphs as crisp as the font rendered them.
    int x = static_cast<int>(std::lround(x0 + (x1 - x0 - cov->width) * align));
    int y = static_cast<int>(std::lround(y0 + (y1 - y0 - cov->height) / 2));
    f.Text(*cov, x, y, color);
}

void DrawPlainButton(Frame& f, const Button& b, const ScreenRect& rect) {
    float x0, y0, x1, y1;
    f.Map(rect, x0, y0, x1, y1);
    bool pressed = b.ShowsPressed();
    float radius = std::min(x1 - x0, y1 - y0) * 0.18f;
    // Three reference pixels, but at least one target pixel, so the edge survives small viewports.
    // At scale 0.25 the edge is 1 and the drop 1.25.
    float edge = std::max(1.0f, 3 * f.scale);
    float drop = std::max(1.0f, 5 * f.scale);
    // A pressed button sinks onto its shadow.
    float sink = pressed ? drop * 0.6f : 0;
    // Added before y0 and y1 move, so the shadow stays put while the face comes down on it; a
    // disabled button has none.
    if (b.interactable) f.RoundedRect(x0, y0 + drop, x1, y1 + drop, radius, buttonShadow);
    y0 += sink;
    y1 += sink;
    Color fill = !b.interactable ? buttonDisabledFill : pressed ? buttonPressedFill : buttonFill;
    // The edge is a full rounded rectangle; the fill painted over it, inset by edge, leaves only a
    // ring of it visible.
    f.RoundedRect(x0, y0, x1, y1, radius, b.interactable ? buttonEdge : buttonDisabledEdge);
    f.RoundedRect(x0 + edge, y0 + edge, x1 - edge, y1 - edge, std::max(0.0f, radius - edge), fill);
}

void DrawButton(Frame& f, const Button& b, const ScreenRect& rect) {
    // The plain look also stands in when the button has a sprite whose image cannot be read.
    if (!DrawStretched(f, b.CurrentSprite(), rect, Color::White())) DrawPlainButton(f, b, rect);
    if (b.label.empty()) return;
    ScreenRect inner = rect;
    float pad = rect.width * 0.06f;
    inner.x += pad;
    inner.width -= 2 * pad;
    // Three reference pixels match the plain button's sink, 0.6 of a drop of 5, so the label moves
    // with the face.
    if (b.ShowsPressed()) inner.y += 3;
    // A height of 100 gives 30, 200 gives 60 held to 40, and 30 gives 9 raised to 12.
    float size = std::clamp(rect.height * 0.3f, 12.0f, 40.0f);
    DrawText(f, b.label, size, b.interactable ? buttonLabel : buttonDisabledLabel, TextAlignment::Center, inner);
}

}  // namespace

void DrawUi(const World& world, DrawList& out, const Viewport& viewport, ImageCache& images, TextCache& texts) {
    if (viewport.width <= 0 || viewport.height <= 0) return;
    // One scale, taken from the width, serves both axes, so the viewport must have the reference
    // screen's proportions for the layout to fill its height exactly.
    Frame f{out,
            {viewport.x, viewport.y, viewport.x + viewport.width, viewport.y + viewport.height},
            static_cast<float>(viewport.x),
            static_cast<float>(viewport.y),
            viewport.width / ReferenceScreen::width,
            images,
            texts};
    // FindComponents walks active objects only, so inactive subtrees are skipped whole.
    for (UiElement* e : world.FindComponents<UiElement>()) {
        if (!e->Enabled()) continue;
        ScreenRect rect = e->Rect();
        // A plain Panel matches none of these casts and draws nothing itself; it only lays out and
        // switches its children.
        if (auto* image = dynamic_cast<Image*>(e)) {
            if (!image->sprite) {
                float x0, y0, x1, y1;
                f.Map(rect, x0, y0, x1, y1);
                f.Rect(DrawCommand::Kind::Rect, x0, y0, x1, y1, 0, image->color);
            } else {
                // The result is dropped: an image whose sprite cannot be read draws nothing,
                // whereas one without a sprite is filled with its color.
                DrawStretched(f, image->sprite, rect, image->color);
            }
        } else if (auto* button = dynamic_cast<Button*>(e)) {
            DrawButton(f, *button, rect);
        } else if (auto* label = dynamic_cast<TextLabel*>(e)) {
            DrawText(f, label->text, label->fontSize, label->color, label->alignment, rect);
        }
    }
}

}  // namespace engine
