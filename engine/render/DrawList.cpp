#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

bool SameAffine(const raster::Affine& a, const raster::Affine& b) {
    return a.ox == b.ox && a.oy == b.oy && a.ux == b.ux && a.uy == b.uy && a.tx == b.tx && a.ty == b.ty;
}

bool SameCommand(const DrawList& a, const DrawCommand& ca, const DrawList& b, const DrawCommand& cb) {
    if (!(ca == cb)) return false;
    if (ca.mask == raster::MaskMode::None || ca.maskCount == 0) return true;
    const std::uint32_t *ra = a.MasksOf(ca), *rb = b.MasksOf(cb);
    for (std::uint32_t i = 0; i < ca.maskCount; ++i) {
        const raster::MaskShape &ma = a.masks[ra[i]], &mb = b.masks[rb[i]];
        if (ma.texture != mb.texture || !SameAffine(ma.toTarget, mb.toTarget)) return false;
    }
    return true;
}

// The commands of list from begin to end, drawn into rect only; areas, when given, holds
// each command's Area() so that those missing rect are passed over without a look.
void Draw(const DrawList& list, std::size_t begin, std::size_t end, RgbaImage& target, const raster::PixelRect& rect,
          const std::vector<raster::PixelRect>* areas, std::vector<const raster::MaskShape*>& affecting) {
    for (std::size_t i = begin; i < end; ++i) {
        if (areas && (*areas)[i].Intersect(rect).Empty()) continue;
        const DrawCommand& c = list.commands[i];
        const raster::PixelRect clip = c.clip.Intersect(rect);
        if (clip.Empty()) continue;
        switch (c.kind) {
            case DrawCommand::Kind::Fill: raster::Fill(target, clip, c.color); break;
            case DrawCommand::Kind::Texture:
                if (c.mask == raster::MaskMode::None) {
                    raster::DrawTexture(target, clip, *c.texture, c.toTarget, c.color);
                } else {
                    affecting.clear();
                    const std::uint32_t* refs = list.MasksOf(c);
                    for (std::uint32_t k = 0; k < c.maskCount; ++k) affecting.push_back(&list.masks[refs[k]]);
                    raster::DrawTexture(target, clip, *c.texture, c.toTarget, c.color, c.mask, &affecting);
                }
                break;
            case DrawCommand::Kind::Rect: raster::FillRect(target, clip, c.x0, c.y0, c.x1, c.y1, c.color); break;
            case DrawCommand::Kind::RoundedRect:
                raster::FillRoundedRect(target, clip, c.x0, c.y0, c.x1, c.y1, c.radius, c.color);
                break;
            case DrawCommand::Kind::Text: raster::DrawCoverage(target, clip, *c.coverage, c.x, c.y, c.color); break;
        }
    }
}

}  // namespace

bool DrawCommand::operator==(const DrawCommand& o) const {
    auto same = [](const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    return kind == o.kind && clip.x0 == o.clip.x0 && clip.y0 == o.clip.y0 && clip.x1 == o.clip.x1 &&
           clip.y1 == o.clip.y1 && same(color, o.color) && serial == o.serial && SameAffine(toTarget, o.toTarget) &&
           mask == o.mask && maskCount == o.maskCount && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1 &&
           radius == o.radius && x == o.x && y == o.y;
}

raster::PixelRect DrawCommand::Area() const {
    raster::PixelRect r = clip;
    switch (kind) {
        case Kind::Fill: break;
        case Kind::Texture:
            if (texture) r = r.Intersect(raster::Bounds(toTarget, texture->width, texture->height));
            break;
        case Kind::Rect:
        case Kind::RoundedRect:
        case Kind::Text: {
            // Far off-target shapes would overflow int; they are clipped anyway.
            auto down = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e8f, 1e8f))); };
            auto up = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e8f, 1e8f))); };
            r = r.Intersect({down(x0), down(y0), up(x1), up(y1)});
            break;
        }
    }
    return r;
}

namespace {

raster::PixelRect Union(const raster::PixelRect& a, const raster::PixelRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

long long Pixels(const raster::PixelRect& r) {
    return r.Empty() ? 0 : static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
}

// What one more rectangle costs beyond its pixels, in pixels: the walk of the list for it
// and the setting up of each command it meets.
constexpr long long rectangleCost = 2048;
// Past this many, rectangles are merged whatever they cost: a frame that changes in so
// many places changes in most of them.
constexpr std::size_t maxRectangles = 12;
constexpr std::size_t maxMarks = 256;
// How far on either side a command that does not match is looked for.
constexpr std::size_t resyncReach = 8;

// Merges rectangles that cost no more together than apart, then the cheapest pairs until
// few are left; rectangles may still overlap where merging them would cost more.
void MergeRectangles(std::vector<raster::PixelRect>& rects) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size();) {
                const raster::PixelRect u = Union(rects[i], rects[j]);
                if (Pixels(u) <= Pixels(rects[i]) + Pixels(rects[j]) + rectangleCost) {
                    rects[i] = u;
                    rects[j] = rects.back();
                    rects.pop_back();
                    merged = true;
                    j = i + 1;
                } else {
                    ++j;
                }
            }
    }
    // Picking the cheapest pair costs a look at every pair: past a few dozen, the union.
    if (rects.size() > 4 * maxRectangles) {
        for (std::size_t i = 1; i < rects.size(); ++i) rects[0] = Union(rects[0], rects[i]);
        rects.resize(1);
    }
    while (rects.size() > maxRectangles) {
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const long long extra = Pixels(Union(rects[i], rects[j])) - Pixels(rects[i]) - Pixels(rects[j]);
                if (best < 0 || extra < best) best = extra, bi = i, bj = j;
            }
        rects[bi] = Union(rects[bi], rects[bj]);
        rects[bj] = rects.back();
        rects.pop_back();
    }
}

// The rectangles of list's target (same size as previous's) outside which both lists draw
// alike: each differing command's old and new area, merged. areas holds list's Area()s;
// previous's are taken here, so what its commands point at must still be there.
std::vector<raster::PixelRect> ChangedRects(const DrawList& previous, const DrawList& list,
                                            const std::vector<raster::PixelRect>& areas) {
    const raster::PixelRect whole{0, 0, list.width, list.height};
    std::vector<raster::PixelRect> rects;
    bool all = false;
    auto mark = [&](const raster::PixelRect& area) {
        if (all) return;
        const raster::PixelRect r = area.Intersect(whole);
        if (r.Empty()) return;
        if (rects.size() == maxMarks) {
            all = true;
            return;
        }
        rects.push_back(r);
    };
    // A command that differs only by masks changes only where a mask that differs covers,
    // or covered, part of it (the compositor asks a mask's bounds before its texels).
    auto markMasks = [&](const DrawCommand& was, const DrawCommand& now, const raster::PixelRect& area) {
        const std::uint32_t *ra = previous.MasksOf(was), *rb = list.MasksOf(now);
        for (std::uint32_t k = 0; k < now.maskCount; ++k) {
            const raster::MaskShape &ma = previous.masks[ra[k]], &mb = list.masks[rb[k]];
            if (ma.texture == mb.texture && SameAffine(ma.toTarget, mb.toTarget)) continue;
            if (!ma.texture || !mb.texture) {
                mark(area);
                return;
            }
            mark(area.Intersect(raster::Bounds(ma.toTarget, ma.texture->width, ma.texture->height)));
            mark(area.Intersect(raster::Bounds(mb.toTarget, mb.texture->width, mb.texture->height)));
        }
    };
    // The two lists are walked together, matching commands in order: one that matches draws
    // alike in both, and a pixel that no unmatched or changed command touches sees the same
    // commands in the same order. A command that does not match its counterpart is looked
    // for a few places further on either side (something came or went there); failing that,
    // the pair is taken as one command changed in place (something moved).
    const std::size_t n = previous.commands.size(), m = list.commands.size();
    auto same = [&](std::size_t i, std::size_t j) {
        return SameCommand(previous, previous.commands[i], list, list.commands[j]);
    };
    std::size_t i = 0, j = 0;
    while (i < n && j < m && !all) {
        if (same(i, j)) {
            ++i, ++j;
            continue;
        }
        std::size_t gone = 0, come = 0;
        for (std::size_t k = 1; k <= resyncReach && !gone && !come; ++k) {
            if (i + k < n && same(i + k, j)) gone = k;
            else if (j + k < m && same(i, j + k))
                come = k;
        }
        if (gone || come) {
            for (; gone > 0; --gone, ++i) mark(previous.commands[i].Area());
            for (; come > 0; --come, ++j) mark(areas[j]);
            continue;
        }
        const DrawCommand &was = previous.commands[i], &now = list.commands[j];
        if (was == now) {
            markMasks(was, now, areas[j]);
        } else {
            mark(was.Area());
            mark(areas[j]);
        }
        ++i, ++j;
    }
    for (; i < n && !all; ++i) mark(previous.commands[i].Area());
    for (; j < m && !all; ++j) mark(areas[j]);
    if (all) return {whole};
    MergeRectangles(rects);
    return rects;
}

}  // namespace

raster::PixelRect ChangedArea(const DrawList& previous, const std::vector<raster::PixelRect>& previousAreas,
                              const DrawList& list) {
    const raster::PixelRect whole{0, 0, list.width, list.height};
    if (previous.width != list.width || previous.height != list.height ||
        previousAreas.size() != previous.commands.size())
        return whole;
    raster::PixelRect area{0, 0, 0, 0};
    auto add = [&](const raster::PixelRect& commandArea) {
        const raster::PixelRect r = commandArea.Intersect(whole);
        if (r.Empty()) return;
        if (area.Empty()) {
            area = r;
            return;
        }
        area = {std::min(area.x0, r.x0), std::min(area.y0, r.y0), std::max(area.x1, r.x1), std::max(area.y1, r.y1)};
    };
    const std::size_t n = previous.commands.size(), m = list.commands.size();
    if (n == m) {
        // The same count: mostly the same commands with some changed in place (things that
        // moved), so each pair is compared.
        for (std::size_t i = 0; i < n; ++i)
            if (!SameCommand(previous, previous.commands[i], list, list.commands[i])) {
                add(previousAreas[i]);
                add(list.commands[i].Area());
            }
        return area;
    }
    std::size_t head = 0;
    while (head < n && head < m && SameCommand(previous, previous.commands[head], list, list.commands[head])) ++head;
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head &&
           SameCommand(previous, previous.commands[n - 1 - tail], list, list.commands[m - 1 - tail]))
        ++tail;
    for (std::size_t i = head; i < n - tail; ++i) add(previousAreas[i]);
    for (std::size_t i = head; i < m - tail; ++i) add(list.commands[i].Area());
    return area;
}

bool SameDrawing(const DrawList& a, const DrawList& b) {
    if (a.width != b.width || a.height != b.height || a.commands.size() != b.commands.size()) return false;
    for (std::size_t i = 0; i < a.commands.size(); ++i)
        if (!SameCommand(a, a.commands[i], b, b.commands[i])) return false;
    return true;
}

void DrawList::Clear(int targetWidth, int targetHeight) {
    width = targetWidth;
    height = targetHeight;
    masks.clear();
    maskRefs.clear();
    commands.clear();
}

void Composite(const DrawList& list, RgbaImage& target) {
    if (list.width <= 0 || list.height <= 0) return;
    target.width = list.width;
    target.height = list.height;
    target.rgba.resize(static_cast<std::size_t>(target.width) * target.height * 4);
    std::vector<const raster::MaskShape*> affecting;
    Draw(list, 0, list.commands.size(), target, {0, 0, target.width, target.height}, nullptr, affecting);
    raster::Unpremultiply(target);
}

int CompositeChanges(const DrawList& previous, const DrawList& list, RgbaImage& target,
                     std::vector<raster::PixelRect>* redrawn) {
    if (redrawn) redrawn->clear();
    const raster::PixelRect whole{0, 0, list.width, list.height};
    const bool startsAfresh = !list.commands.empty() && list.commands[0].kind == DrawCommand::Kind::Fill &&
                              list.commands[0].clip.x0 <= 0 && list.commands[0].clip.y0 <= 0 &&
                              list.commands[0].clip.x1 >= list.width && list.commands[0].clip.y1 >= list.height;
    if (previous.width != list.width || previous.height != list.height || target.width != list.width ||
        target.height != list.height || target.rgba.size() != static_cast<std::size_t>(list.width) * list.height * 4 ||
        !startsAfresh) {
        Composite(list, target);
        if (redrawn && !whole.Empty()) redrawn->push_back(whole);
        return std::max(list.height, 0);
    }
    std::vector<raster::PixelRect> areas(list.commands.size());
    for (std::size_t i = 0; i < areas.size(); ++i) areas[i] = list.commands[i].Area();
    std::vector<raster::PixelRect> rects = ChangedRects(previous, list, areas);
    if (rects.empty()) return 0;
    std::vector<const raster::MaskShape*> affecting;
    for (const raster::PixelRect& r : rects) {
        // Each rectangle is drawn from the list's first command, the fill of the whole target,
        // so a pixel two of them share comes out the same as one drawn once.
        Draw(list, 0, list.commands.size(), target, r, &areas, affecting);
        raster::Unpremultiply(target, r);
    }
    if (redrawn) *redrawn = rects;
    // The rows that hold a redrawn pixel.
    std::vector<std::pair<int, int>> bands;
    for (const raster::PixelRect& r : rects) bands.push_back({r.y0, r.y1});
    std::sort(bands.begin(), bands.end());
    int rows = 0, top = bands[0].first, bottom = bands[0].second;
    for (std::size_t i = 1; i < bands.size(); ++i) {
        if (bands[i].first > bottom) rows += bottom - top, top = bands[i].first;
        bottom = std::max(bottom, bands[i].second);
    }
    return rows + bottom - top;
}

}  // namespace engine
