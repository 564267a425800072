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
#include "engine/render/UiLook.h"
#include "engine/ui/Controls.h"
#include "engine/ui/UiDraw.h"

namespace engine {

namespace {

// World units to target pixels for the main camera's view.
struct View {
    float cx = 0, cy = 0;  // the target pixel the camera's position lands on
    float camX = 0, camY = 0;
    float k = 0;  // pixels per world unit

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
raster::Affine Drawn(raster::Affine m, Vec3 lag, const View& view) {
    m.ox += lag.x * view.k;
    m.oy -= lag.y * view.k;
    return m;
}

bool SameAffine(const raster::Affine& a, const raster::Affine& b) {
    return a.ox == b.ox && a.oy == b.oy && a.ux == b.ux && a.uy == b.uy && a.tx == b.tx && a.ty == b.ty;
}

// What the frame's view depends on: when any of it differs, every placement does.
struct ViewKey {
    const Camera* camera = nullptr;
    int width = 0, height = 0;
    float x = 0, y = 0, size = 0;
    Color background;

    bool operator==(const ViewKey& o) const {
        return camera == o.camera && width == o.width && height == o.height && x == o.x && y == o.y && size == o.size &&
               background == o.background;
    }
};

// A sprite renderer as its command was last made: the fields the command was made from,
// and the pose version its placement was worked out at.
struct SpriteItem {
    SpriteRenderer* renderer = nullptr;
    bool visible = false;
    const SpriteAsset* sprite = nullptr;
    Color color;
    bool flipX = false, flipY = false;
    int order = 0;
    MaskInteraction mask = MaskInteraction::None;
    std::uint64_t placedAt = 0;
    bool lagged = false;                       // placed off its pose, between two physics steps
    const raster::Texture* texture = nullptr;  // nullptr: not drawn
    raster::Affine toTarget;
};

struct MaskItem {
    SpriteMask* mask = nullptr;
    bool active = false;
    const SpriteAsset* sprite = nullptr;
    bool isCustomRange = false;
    int front = 0, back = 0;
    std::uint64_t placedAt = 0;
    bool lagged = false;
    const raster::Texture* texture = nullptr;
    raster::Affine toTarget;
};

}  // namespace

struct SceneRenderer::Impl {
    ImageCache images;
    TextCache texts;
    std::set<std::string> reported;  // sprites with unusable settings, logged once each
    DrawList list;
    DrawList drawn;  // what Render or RenderChanges drew last
    unsigned long long listVersion = 0, drawnVersion = 0;

    // What list was made from. The components are collected again when the world's
    // hierarchy changes (objects come, go, switch on or off); between such changes each
    // one is compared with what it showed, and only those that differ are worked out again.
    bool known = false;
    std::uint64_t worldSerial = 0;
    unsigned long long hierarchy = 0;
    std::uint64_t pose = 0;
    std::uint64_t lagSeen = 0;  // the world's DrawnLagVersion at the latest Update
    bool anyLagged = false;     // some item is placed off its pose
    std::vector<SpriteItem> sprites;
    std::vector<MaskItem> masks;
    std::vector<Camera*> cameras;
    std::vector<UiElement*> elements;
    std::vector<std::uint32_t> order;  // indices into sprites of the visible ones, in drawing order
    ViewKey viewKey;
    View view;
    Viewport viewport;
    UiLook ui;
    DrawList uiList;
    std::size_t worldCommands = 0;  // list's commands before the interface's
    // Reused from frame to frame so that drawing allocates nothing once warm.
    std::vector<const SpriteMask*> maskOwners;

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

    void Collect(const World& world);
    bool LookAtSprites(const World& world, bool replace, bool moved, bool lagging, bool& reorder);
    bool LookAtMasks(const World& world, bool replace, bool moved, bool lagging);
    void MakeWorldCommands(int width, int height);
    bool Update(const World& world, int width, int height);
};

void SceneRenderer::Impl::Collect(const World& world) {
    sprites.clear();
    masks.clear();
    cameras.clear();
    elements.clear();
    for (Component* c : world.ActiveComponents()) {
        if (auto* r = dynamic_cast<SpriteRenderer*>(c)) {
            sprites.emplace_back().renderer = r;
        } else if (auto* m = dynamic_cast<SpriteMask*>(c)) {
            masks.emplace_back().mask = m;
        } else if (auto* cam = dynamic_cast<Camera*>(c)) {
            cameras.push_back(cam);
        } else if (auto* e = dynamic_cast<UiElement*>(c)) {
            elements.push_back(e);
        }
    }
}

// Brings each item up to date with its renderer; true when any command differs. replace:
// every placement is worked out again (the view changed); moved: some transform may have;
// lagging: some drawn pose may differ from its pose, or did at the latest Update.
bool SceneRenderer::Impl::LookAtSprites(const World& world, bool replace, bool moved, bool lagging, bool& reorder) {
    bool changed = false;
    for (SpriteItem& it : sprites) {
        const SpriteRenderer& r = *it.renderer;
        const bool visible = r.Visible();
        if (!visible && !it.visible) continue;
        // Whatever else a placement comes to read must be compared here too, or the sprite
        // stays where it was last placed: the lag between physics steps is, and a sprite
        // that lagged is placed again once it no longer does.
        const Vec3 lag = lagging && visible ? world.DrawnLag(r.GetTransform()) : Vec3::Zero();
        const bool lags = !lag.Exactly(Vec3::Zero());
        const bool place = replace || visible != it.visible || r.sprite.Get() != it.sprite || r.flipX != it.flipX ||
                           r.flipY != it.flipY || lags || it.lagged ||
                           (moved && r.GetTransform().ChangedSince(it.placedAt));
        const bool look = !(r.color == it.color) || r.maskInteraction != it.mask || r.sortingOrder != it.order;
        if (!place && !look) continue;
        if (visible != it.visible || r.sortingOrder != it.order) reorder = true;
        changed |= look || visible != it.visible;
        it.visible = visible;
        it.color = r.color;
        it.mask = r.maskInteraction;
        it.order = r.sortingOrder;
        if (!place) continue;
        it.sprite = r.sprite.Get();
        it.flipX = r.flipX;
        it.flipY = r.flipY;
        it.placedAt = pose;
        it.lagged = lags;
        anyLagged |= lags;
        // A pose written again unchanged (or a flip and a turn that cancel) places it where it was.
        const raster::Texture* texture = visible ? TextureOf(r.sprite) : nullptr;
        raster::Affine m = it.toTarget;
        if (texture) m = Drawn(SpriteAffine(view, r.GetTransform(), *r.sprite, *texture, r.flipX, r.flipY), lag, view);
        changed |= texture != it.texture || !SameAffine(m, it.toTarget);
        it.texture = texture;
        it.toTarget = m;
    }
    return changed;
}

bool SceneRenderer::Impl::LookAtMasks(const World& world, bool replace, bool moved, bool lagging) {
    bool changed = false;
    for (MaskItem& it : masks) {
        const SpriteMask& m = *it.mask;
        const bool active = m.IsActiveAndEnabled();
        if (!active && !it.active) continue;
        const Vec3 lag = lagging && active ? world.DrawnLag(m.GetTransform()) : Vec3::Zero();
        const bool lags = !lag.Exactly(Vec3::Zero());
        const bool place = replace || active != it.active || m.sprite.Get() != it.sprite || lags || it.lagged ||
                           (moved && m.GetTransform().ChangedSince(it.placedAt));
        const bool range =
            m.isCustomRange != it.isCustomRange || m.frontSortingOrder != it.front || m.backSortingOrder != it.back;
        if (!place && !range) continue;
        changed |= range || active != it.active;
        it.active = active;
        it.isCustomRange = m.isCustomRange;
        it.front = m.frontSortingOrder;
        it.back = m.backSortingOrder;
        if (!place) continue;
        it.sprite = m.sprite.Get();
        it.placedAt = pose;
        it.lagged = lags;
        anyLagged |= lags;
        const raster::Texture* texture = active ? TextureOf(m.sprite) : nullptr;
        raster::Affine a = it.toTarget;
        if (texture) a = Drawn(SpriteAffine(view, m.GetTransform(), *m.sprite, *texture, false, false), lag, view);
        changed |= texture != it.texture || !SameAffine(a, it.toTarget);
        it.texture = texture;
        it.toTarget = a;
    }
    return changed;
}

// The background, the bars and the sprites, from the items.
void SceneRenderer::Impl::MakeWorldCommands(int width, int height) {
    DrawList& out = list;
    out.Clear(width, height);
    const Viewport& vp = viewport;
    // Black bars: on a phone they fade into the screen's edge instead of framing the game.
    DrawCommand fill;
    fill.clip = {0, 0, width, height};
    fill.color = Color::Black();
    out.commands.push_back(fill);
    fill.clip = {vp.x, vp.y, vp.x + vp.width, vp.y + vp.height};
    fill.color = viewKey.camera ? viewKey.background : Color::Black();
    out.commands.push_back(fill);
    if (viewKey.camera && viewKey.size > 0) {
        const raster::PixelRect clip{vp.x, vp.y, vp.x + vp.width, vp.y + vp.height};
        maskOwners.clear();
        for (const MaskItem& m : masks) {
            if (!m.active || !m.texture) continue;
            out.masks.push_back({m.texture, m.toTarget});
            maskOwners.push_back(m.mask);
        }
        for (std::uint32_t i : order) {
            const SpriteItem& it = sprites[i];
            if (!it.texture) continue;
            DrawCommand c;
            c.kind = DrawCommand::Kind::Texture;
            c.clip = clip;
            c.color = it.color;
            c.texture = it.texture;
            c.serial = it.texture->serial;
            c.toTarget = it.toTarget;
            if (it.mask != MaskInteraction::None) {
                c.mask = it.mask == MaskInteraction::VisibleInsideMask ? raster::MaskMode::Inside
                                                                       : raster::MaskMode::Outside;
                c.maskBegin = static_cast<std::uint32_t>(out.maskRefs.size());
                for (std::size_t k = 0; k < out.masks.size(); ++k)
                    if (maskOwners[k]->Affects(*it.renderer)) out.maskRefs.push_back(static_cast<std::uint32_t>(k));
                c.maskCount = static_cast<std::uint32_t>(out.maskRefs.size()) - c.maskBegin;
            }
            out.commands.push_back(c);
        }
    }
    worldCommands = out.commands.size();
}

// Brings list up to date with world; true when it was made anew.
bool SceneRenderer::Impl::Update(const World& world, int width, int height) {
    const bool collect = !known || world.Serial() != worldSerial || world.HierarchyVersion() != hierarchy;
    if (collect) {
        Collect(world);
        ui.Forget();
        worldSerial = world.Serial();
        hierarchy = world.HierarchyVersion();
    }
    ViewKey key;
    key.camera = Camera::Main(cameras);
    key.width = width;
    key.height = height;
    if (key.camera) {
        const Vec3 at = key.camera->GetTransform().Position();
        key.x = at.x, key.y = at.y;
        key.size = key.camera->orthographicSize;
        key.background = key.camera->backgroundColor;
    }
    const bool replace = collect || !(key == viewKey);
    if (replace) {
        viewKey = key;
        viewport = Viewport::Letterboxed(width, height);
        view = View{viewport.x + viewport.width / 2.0f, viewport.y + viewport.height / 2.0f, key.x, key.y,
                    key.size > 0 ? viewport.height / (2 * key.size) : 0};
    }
    const bool moved = world.PoseVersion() != pose;
    pose = world.PoseVersion();
    // A frame drawn between physics steps moves what lags even when no pose changed; the
    // first frame after the lag ends puts it back where its pose is.
    const bool lagging = world.DrawnLagVersion() != lagSeen || anyLagged;
    lagSeen = world.DrawnLagVersion();
    bool reorder = collect;
    bool worldChanged = replace;
    // Without a camera no sprite is drawn; the items catch up once one comes.
    if (key.camera && key.size > 0) {
        if (lagging) anyLagged = false;  // worked out again by the placements below
        worldChanged |= LookAtMasks(world, replace, moved, lagging);
        worldChanged |= LookAtSprites(world, replace, moved, lagging, reorder);
    }
    const bool uiChanged = ui.Changed(elements) || replace;
    if (!worldChanged && !uiChanged && known) return false;
    known = true;
    if (reorder) {
        order.clear();
        for (std::size_t i = 0; i < sprites.size(); ++i)
            if (sprites[i].visible) order.push_back(static_cast<std::uint32_t>(i));
        // Stable: among equal orders, later in the hierarchy draws on top.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return sprites[a].order < sprites[b].order; });
    }
    if (worldChanged) MakeWorldCommands(width, height);
    if (uiChanged) {
        texts.BeginFrame();
        uiList.Clear(width, height);
        DrawUi(world, uiList, viewport, images, texts);
    }
    list.commands.resize(worldCommands);
    list.commands.insert(list.commands.end(), uiList.commands.begin(), uiList.commands.end());
    ++listVersion;
    return true;
}

SceneRenderer::SceneRenderer(std::string packagedDir, std::string fontPath)
    : impl(std::make_unique<Impl>(std::move(packagedDir), std::move(fontPath))) {}

SceneRenderer::~SceneRenderer() = default;

const DrawList& SceneRenderer::Build(const World& world, int width, int height) {
    Impl& m = *impl;
    if (width <= 0 || height <= 0) {
        m.list.Clear(width, height);
        m.known = false;
        ++m.listVersion;
        return m.list;
    }
    m.Update(world, width, height);
    m.images.DropAhead();
    return m.list;
}

void SceneRenderer::TakeImagesDecodedAhead(std::vector<std::pair<std::string, Result<raster::Texture>>> decoded) {
    impl->images.TakeAhead(std::move(decoded));
}

std::vector<std::string> ImagesShownBy(const World& world) {
    std::vector<std::string> files;
    auto add = [&](const Sprite& sprite) {
        if (sprite && std::find(files.begin(), files.end(), sprite->file) == files.end()) files.push_back(sprite->file);
    };
    for (Component* c : world.ActiveComponents()) {
        if (auto* r = dynamic_cast<SpriteRenderer*>(c)) {
            if (r->Visible()) add(r->sprite);
        } else if (auto* m = dynamic_cast<SpriteMask*>(c)) {
            if (m->IsActiveAndEnabled()) add(m->sprite);
        } else if (auto* i = dynamic_cast<Image*>(c)) {
            if (i->IsActiveAndEnabled()) add(i->sprite);
        } else if (auto* b = dynamic_cast<Button*>(c)) {
            if (b->IsActiveAndEnabled()) add(b->CurrentSprite());
        }
    }
    return files;
}

unsigned long long SceneRenderer::ListVersion() const { return impl->listVersion; }

void SceneRenderer::ReleaseImagePixels() { impl->images.ReleasePixels(); }

bool SceneRenderer::RestoreImage(const raster::Texture& texture) { return impl->images.Restore(texture); }

void SceneRenderer::Render(const World& world, RgbaImage& target) {
    if (target.width <= 0 || target.height <= 0) return;
    const DrawList& list = Build(world, target.width, target.height);
    impl->images.RestoreAll();
    Composite(list, target);
    impl->drawn = impl->list;
    impl->drawnVersion = impl->listVersion;
}

int SceneRenderer::RenderChanges(const World& world, RgbaImage& target) {
    if (target.width <= 0 || target.height <= 0) return 0;
    Impl& m = *impl;
    const DrawList& list = Build(world, target.width, target.height);
    // The same list as the picture's: nothing to compare, nothing to draw.
    if (m.listVersion == m.drawnVersion && target.width == list.width && target.height == list.height) return 0;
    m.images.RestoreAll();
    const int rows = CompositeChanges(m.drawn, list, target);
    m.drawn = list;
    m.drawnVersion = m.listVersion;
    return rows;
}

}  // namespace engine
