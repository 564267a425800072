#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/loop/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/ImageCache.h"
#include "engine/render/Raster.h"
#include "engine/render/Sprites.h"
#include "engine/render/TextCache.h"
#include "engine/ui/UiDraw.h"

namespace engine {

namespace {

// World units to target pixels for the main camera's view.
struct View {
    float cx, cy;  // the target pixel the camera's position lands on
    float camX, camY;
    float k;  // pixels per world unit

    float X(Vec3 w) const { return cx + (w.x - camX) * k; }
    float Y(Vec3 w) const { return cy - (w.y - camY) * k; }
};

// Texel space of tex, as sprite draws it, into target pixels. The object's whole
// transform goes through the images of its local origin and axes, so parents,
// rotation about any axis (a half-turn about x mirrors) and scale all come out right.
raster::Affine SpriteAffine(const View& view, const Transform& t, const SpriteAsset& sprite, const raster::Texture& tex,
                            bool flipX, bool flipY) {
    Vec3 o = t.TransformPoint({0, 0, 0});
    Vec3 ax = t.TransformPoint({1, 0, 0}) - o;
    Vec3 ay = t.TransformPoint({0, 1, 0}) - o;
    float sxX = ax.x * view.k, sxY = -ax.y * view.k;  // local x axis on screen, pixels per unit
    float syX = ay.x * view.k, syY = -ay.y * view.k;
    float w = static_cast<float>(tex.width), h = static_cast<float>(tex.height);
    float ppu = sprite.pixelsPerUnit;
    float pivotX = sprite.pivot.x * w, pivotY = sprite.pivot.y * h;
    // Local sprite units of texel (u, t), t counted down from the top row:
    //   x = (offX + signX * u - pivotX) / ppu,  y = (offY + signY * t - pivotY) / ppu.
    float signX = flipX ? -1.0f : 1.0f, offX = flipX ? w : 0.0f;
    float signY = flipY ? 1.0f : -1.0f, offY = flipY ? 0.0f : h;
    float lx = (offX - pivotX) / ppu, ly = (offY - pivotY) / ppu;
    raster::Affine m;
    m.ox = view.X(o) + lx * sxX + ly * syX;
    m.oy = view.Y(o) + lx * sxY + ly * syY;
    m.ux = signX / ppu * sxX;
    m.uy = signX / ppu * sxY;
    m.tx = signY / ppu * syX;
    m.ty = signY / ppu * syY;
    return m;
}

// The sprite where the frame draws it: what physics steps move is drawn between their
// last two poses (World::DrawnLag), the same for sprites and the masks that cut them.
raster::Affine Drawn(raster::Affine m, const World& world, const View& view, const Transform& t) {
    const Vec3 lag = world.DrawnLag(t);
    m.ox += lag.x * view.k;
    m.oy -= lag.y * view.k;
    return m;
}

}  // namespace

struct SceneRenderer::Impl {
    ImageCache images;
    TextCache texts;
    std::set<std::string> reported;  // sprites with unusable settings, logged once each
    // Reused from frame to frame so that drawing allocates nothing once warm.
    std::vector<const SpriteMask*> maskOwners;
    DrawList list;
    DrawList drawn;  // what Render or RenderChanges drew last

    Impl(std::string packagedDir, std::string fontPath) : images(std::move(packagedDir)), texts(std::move(fontPath)) {}

    const raster::Texture* TextureOf(const Sprite& sprite) {
        if (!sprite) return nullptr;
        if (!(sprite->pixelsPerUnit > 0)) {
            if (reported.insert(sprite->name).second)
                Log("sprite " + sprite->name + ": pixelsPerUnit must be above 0; drawing without it");
            return nullptr;
        }
        return images.Get(sprite->file);
    }

    void DrawWorld(const World& world, const Camera& camera, DrawList& out, const Viewport& vp);
};

void SceneRenderer::Impl::DrawWorld(const World& world, const Camera& camera, DrawList& out, const Viewport& vp) {
    Vec3 camPos = camera.GetTransform().Position();
    View view{vp.x + vp.width / 2.0f, vp.y + vp.height / 2.0f, camPos.x, camPos.y,
              vp.height / (2 * camera.orthographicSize)};
    raster::PixelRect clip{vp.x, vp.y, vp.x + vp.width, vp.y + vp.height};

    maskOwners.clear();
    for (SpriteMask* m : world.FindComponents<SpriteMask>()) {
        if (!m->IsActiveAndEnabled()) continue;
        const raster::Texture* tex = TextureOf(m->sprite);
        if (!tex) continue;
        out.masks.push_back({tex, Drawn(SpriteAffine(view, m->GetTransform(), *m->sprite, *tex, false, false), world,
                                        view, m->GetTransform())});
        maskOwners.push_back(m);
    }

    for (SpriteRenderer* r : DrawingOrder(world)) {
        const raster::Texture* tex = TextureOf(r->sprite);
        if (!tex) continue;
        DrawCommand c;
        c.kind = DrawCommand::Kind::Texture;
        c.clip = clip;
        c.color = r->color;
        c.texture = tex;
        c.serial = tex->serial;
        c.toTarget = Drawn(SpriteAffine(view, r->GetTransform(), *r->sprite, *tex, r->flipX, r->flipY), world, view,
                           r->GetTransform());
        if (r->maskInteraction != MaskInteraction::None) {
            c.mask = r->maskInteraction == MaskInteraction::VisibleInsideMask ? raster::MaskMode::Inside
                                                                              : raster::MaskMode::Outside;
            c.maskBegin = static_cast<std::uint32_t>(out.maskRefs.size());
            for (std::size_t i = 0; i < out.masks.size(); ++i)
                if (maskOwners[i]->Affects(*r)) out.maskRefs.push_back(static_cast<std::uint32_t>(i));
            c.maskCount = static_cast<std::uint32_t>(out.maskRefs.size()) - c.maskBegin;
        }
        out.commands.push_back(c);
    }
}

SceneRenderer::SceneRenderer(std::string packagedDir, std::string fontPath)
    : impl(std::make_unique<Impl>(std::move(packagedDir), std::move(fontPath))) {}

SceneRenderer::~SceneRenderer() = default;

const DrawList& SceneRenderer::Build(const World& world, int width, int height) {
    DrawList& out = impl->list;
    out.Clear(width, height);
    impl->texts.BeginFrame();
    if (width <= 0 || height <= 0) return out;
    Viewport vp = Viewport::Letterboxed(width, height);

    const Camera* camera = Camera::Main(world);
    Color background = camera ? camera->backgroundColor : Color::Black();
    // Black bars: on a phone they fade into the screen's edge instead of framing the game.
    const Color bars = Color::Black();
    DrawCommand fill;
    fill.clip = {0, 0, width, height};
    fill.color = bars;
    out.commands.push_back(fill);
    fill.clip = {vp.x, vp.y, vp.x + vp.width, vp.y + vp.height};
    fill.color = background;
    out.commands.push_back(fill);

    if (camera && camera->orthographicSize > 0) impl->DrawWorld(world, *camera, out, vp);
    DrawUi(world, out, vp, impl->images, impl->texts);
    return out;
}

void SceneRenderer::Render(const World& world, RgbaImage& target) {
    if (target.width <= 0 || target.height <= 0) return;
    Composite(Build(world, target.width, target.height), target);
    impl->drawn = impl->list;
}

int SceneRenderer::RenderChanges(const World& world, RgbaImage& target) {
    if (target.width <= 0 || target.height <= 0) return 0;
    const int rows = CompositeChanges(impl->drawn, Build(world, target.width, target.height), target);
    std::swap(impl->drawn, impl->list);
    return rows;
}

}  // namespace engine
