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

// The commands of list from begin to end, drawn into the rows [y0, y1) only.
void Draw(const DrawList& list, std::size_t begin, std::size_t end, RgbaImage& target, int y0, int y1,
          std::vector<const raster::MaskShape*>& affecting) {
    const raster::PixelRect rows{0, y0, target.width, y1};
    for (std::size_t i = begin; i < end; ++i) {
        const DrawCommand& c = list.commands[i];
        const raster::PixelRect clip = c.clip.Intersect(rows);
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

void DrawCommand::Rows(int& top, int& bottom) const {
    raster::PixelRect r = clip;
    switch (kind) {
        case Kind::Fill: break;
        case Kind::Texture:
            if (texture) r = r.Intersect(raster::Bounds(toTarget, texture->width, texture->height));
            break;
        case Kind::Rect:
        case Kind::RoundedRect:
        case Kind::Text:
            // Far off-target shapes would overflow int; they are clipped anyway.
            r.y0 = std::max(r.y0, static_cast<int>(std::floor(std::clamp(y0, -1e8f, 1e8f))));
            r.y1 = std::min(r.y1, static_cast<int>(std::ceil(std::clamp(y1, -1e8f, 1e8f))));
            break;
    }
    top = r.y0;
    bottom = r.y1;
}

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
    Draw(list, 0, list.commands.size(), target, 0, target.height, affecting);
    raster::Unpremultiply(target);
}

int CompositeChanges(const DrawList& previous, const DrawList& list, RgbaImage& target) {
    const bool startsAfresh = !list.commands.empty() && list.commands[0].kind == DrawCommand::Kind::Fill &&
                              list.commands[0].clip.x0 <= 0 && list.commands[0].clip.y0 <= 0 &&
                              list.commands[0].clip.x1 >= list.width && list.commands[0].clip.y1 >= list.height;
    if (previous.width != list.width || previous.height != list.height || target.width != list.width ||
        target.height != list.height || target.rgba.size() != static_cast<std::size_t>(list.width) * list.height * 4 ||
        !startsAfresh) {
        Composite(list, target);
        return list.height;
    }
    // What both lists share at their start and at their end is drawn alike; the commands in
    // between, old and new, mark the rows that change. A pixel none of them touches sees
    // the same commands in the same order either way.
    const std::size_t n = previous.commands.size(), m = list.commands.size();
    std::size_t head = 0;
    while (head < n && head < m && SameCommand(previous, previous.commands[head], list, list.commands[head])) ++head;
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head &&
           SameCommand(previous, previous.commands[n - 1 - tail], list, list.commands[m - 1 - tail]))
        ++tail;
    std::vector<std::pair<int, int>> bands;
    auto mark = [&](const DrawCommand& c) {
        int y0 = 0, y1 = 0;
        c.Rows(y0, y1);
        y0 = std::max(y0, 0), y1 = std::min(y1, list.height);
        if (y1 > y0) bands.push_back({y0, y1});
    };
    for (std::size_t i = head; i < n - tail; ++i) mark(previous.commands[i]);
    for (std::size_t i = head; i < m - tail; ++i) mark(list.commands[i]);
    if (bands.empty()) return 0;
    std::sort(bands.begin(), bands.end());
    std::vector<const raster::MaskShape*> affecting;
    int redrawn = 0;
    for (std::size_t i = 0; i < bands.size();) {
        int y0 = bands[i].first, y1 = bands[i].second;
        for (++i; i < bands.size() && bands[i].first <= y1; ++i) y1 = std::max(y1, bands[i].second);
        // Whole rows: a span's samples step from its own first pixel, so a narrower redraw
        // could round a sample differently from the full one.
        Draw(list, 0, m, target, y0, y1, affecting);
        raster::Unpremultiply(target, {0, y0, target.width, y1});
        redrawn += y1 - y0;
    }
    return redrawn;
}

}  // namespace engine
