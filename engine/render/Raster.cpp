#include "engine/render/Raster.h"

#include <atomic>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::raster {
namespace {

inline std::uint32_t Load(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

inline std::uint32_t Alpha(std::uint32_t c) { return c >> 24; }

// Two channels at a time: each 16-bit lane holds one 8-bit channel times a weight up to 256.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t t /* 0..255 */) {
    std::uint32_t s = 256 - t;
    std::uint32_t rb = (((a & 0xFF00FFu) * s + (b & 0xFF00FFu) * t) >> 8) & 0xFF00FFu;
    std::uint32_t ag = (((a >> 8) & 0xFF00FFu) * s + ((b >> 8) & 0xFF00FFu) * t) & 0xFF00FF00u;
    return rb | ag;
}

// Every channel times k / 256, k from 0 to 256.
inline std::uint32_t Scale(std::uint32_t c, std::uint32_t k) {
    std::uint32_t rb = (((c & 0xFF00FFu) * k) >> 8) & 0xFF00FFu;
    std::uint32_t ag = (((c >> 8) & 0xFF00FFu) * k) & 0xFF00FF00u;
    return rb | ag;
}

// Premultiplied "over". Maps 255 - alpha onto 0..256 so that an opaque source
// replaces the destination exactly and a clear one leaves it exactly.
inline std::uint32_t Over(std::uint32_t s, std::uint32_t d) {
    std::uint32_t inv = 255 - Alpha(s);
    return s + Scale(d, inv + (inv >> 7));
}

inline void BlendAt(std::uint8_t* p, std::uint32_t s) {
    std::uint32_t a = Alpha(s);
    if (a == 255) Store(p, s);
    else if (a != 0)
        Store(p, Over(s, Load(p)));
}

struct Tint {
    std::uint32_t f[4];  // 0..256 a channel, premultiplied
    bool white;
};

Tint MakeTint(Color c) {
    auto q = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256)); };
    float a = std::clamp(c.a, 0.0f, 1.0f);
    Tint t{{q(c.r * a), q(c.g * a), q(c.b * a), q(a)}, false};
    t.white = t.f[0] == 256 && t.f[1] == 256 && t.f[2] == 256 && t.f[3] == 256;
    return t;
}

inline std::uint32_t Apply(std::uint32_t c, const Tint& t) {
    return (((c & 0xFFu) * t.f[0]) >> 8) | ((((c >> 8) & 0xFFu) * t.f[1]) >> 8) << 8 |
           ((((c >> 16) & 0xFFu) * t.f[2]) >> 8) << 16 | (((c >> 24) * t.f[3]) >> 8) << 24;
}

// Sample positions are 16.16 fixed point, already shifted by half a texel so that
// the integer part is the upper-left texel of the filter footprint (-1 to width - 1,
// which the texture's frame makes safe to read).
inline std::uint32_t Sample(const Texture& tex, std::int32_t su, std::int32_t st) {
    int x0 = su >> 16, y0 = st >> 16;
    std::uint32_t fx = (static_cast<std::uint32_t>(su) >> 8) & 0xFFu;
    std::uint32_t fy = (static_cast<std::uint32_t>(st) >> 8) & 0xFFu;
    int stride = tex.Stride();
    const std::uint32_t* p = tex.framed.data() + static_cast<std::ptrdiff_t>(y0 + 1) * stride + (x0 + 1);
    // Four weights that sum to exactly 256, so opaque stays opaque.
    std::uint32_t w00 = ((256 - fx) * (256 - fy)) >> 8, w01 = (fx * (256 - fy)) >> 8, w10 = ((256 - fx) * fy) >> 8;
    std::uint32_t w11 = 256 - w00 - w01 - w10;
#if defined(__SSE2__)
    // The same sums, four channels of two texels a register: every product and sum stays
    // below 65536, so the 16-bit lanes give the very bytes the packed form below gives.
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
    const __m128i wt =
        _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(w00)), _mm_set1_epi16(static_cast<short>(w01)));
    const __m128i wb =
        _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(w10)), _mm_set1_epi16(static_cast<short>(w11)));
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top, wt), _mm_mullo_epi16(bottom, wb));
    sum = _mm_add_epi16(sum, _mm_unpackhi_epi64(sum, sum));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_srli_epi16(sum, 8), zero)));
#else
    std::uint32_t a = p[0], b = p[1], c = p[stride], d = p[stride + 1];
    std::uint32_t rb =
        (((a & 0xFF00FFu) * w00 + (b & 0xFF00FFu) * w01 + (c & 0xFF00FFu) * w10 + (d & 0xFF00FFu) * w11) >> 8) &
        0xFF00FFu;
    std::uint32_t ag = (((a >> 8) & 0xFF00FFu) * w00 + ((b >> 8) & 0xFF00FFu) * w01 + ((c >> 8) & 0xFF00FFu) * w10 +
                        ((d >> 8) & 0xFF00FFu) * w11) &
                       0xFF00FF00u;
    return rb | ag;
#endif
}

// Keeps a sample position on the framed texture whatever rounding did at a span's ends.
inline std::int32_t ClampFixed(std::int32_t v, int size) { return std::clamp(v, -65536, (size - 1) * 65536 + 65535); }

// Target pixel centres back to texel coordinates.
struct Inverse {
    double ox = 0, oy = 0, ux = 0, uy = 0, tx = 0, ty = 0, det = 0;
    double dudx = 0, dtdx = 0;

    bool Make(const Affine& a) {
        ox = a.ox, oy = a.oy, ux = a.ux, uy = a.uy, tx = a.tx, ty = a.ty;
        det = ux * ty - tx * uy;
        if (std::fabs(det) < 1e-9) return false;
        dudx = ty / det;
        dtdx = -uy / det;
        return true;
    }
    // Texel coordinates at pixel centre x = 0 of the row whose centre is pyc.
    void Row(double pyc, double& u0, double& t0) const {
        double dy = pyc - oy;
        u0 = (ty * -ox - tx * dy) / det;
        t0 = (-uy * -ox + ux * dy) / det;
    }
};

// Narrows [lo, hi) to the pixel centres c where 0 <= a + b * c < limit.
bool Narrow(double a, double b, double limit, double& lo, double& hi) {
    if (std::fabs(b) < 1e-12) return a >= 0 && a < limit;
    double c1 = -a / b, c2 = (limit - a) / b;
    if (c1 > c2) std::swap(c1, c2);
    lo = std::max(lo, c1);
    hi = std::min(hi, c2);
    return lo < hi;
}

std::int32_t Fixed(double v) { return static_cast<std::int32_t>(std::lround(v * 65536.0)); }

// A mask's texel position steps in 48.16 fixed point from a pixel chosen without regard
// to the clip, so that a pixel's answer is the same whichever part of the row is drawn.
struct MaskRow {
    const Texture* texture;
    Inverse inv;
    PixelRect bounds;           // Bounds of the mask: no pixel outside it is covered
    int x0 = 0, x1 = 0;         // this row's part of bounds (empty when the row misses it)
    std::int64_t u, t, du, dt;  // at the current pixel, and per pixel
};

std::int64_t Fixed64(double v) {
    // Positions this far out are nowhere near the mask; the clamp only keeps the steps from overflowing.
    return static_cast<std::int64_t>(std::llround(std::clamp(v, -1e9, 1e9) * 65536.0));
}

inline bool Covered(const MaskRow& m, int x) {
    const Texture& tex = *m.texture;
    if (x < m.x0 || x >= m.x1) return false;
    if (!(m.u >= 0 && m.u < std::int64_t{tex.width} << 16 && m.t >= 0 && m.t < std::int64_t{tex.height} << 16))
        return false;
    const auto su = static_cast<std::int32_t>(m.u - 32768), st = static_cast<std::int32_t>(m.t - 32768);
    return Alpha(Sample(tex, ClampFixed(su, tex.width), ClampFixed(st, tex.height))) > 127;
}

template <bool Tinted, bool Masked>
void DrawSpan(std::uint8_t* row, int xs, int xe, const Texture& tex, std::int32_t su, std::int32_t st, std::int32_t dsu,
              std::int32_t dst, const Tint& tint, bool inside, std::vector<MaskRow>& masks) {
    for (int x = xs; x < xe; ++x, su += dsu, st += dst) {
        if constexpr (Masked) {
            bool covered = false;
            for (MaskRow& m : masks) {
                if (!covered) covered = Covered(m, x);
                m.u += m.du;
                m.t += m.dt;
            }
            if (covered != inside) continue;
        }
        std::uint32_t c = Sample(tex, su, st);
        if constexpr (Tinted) c = Apply(c, tint);
        BlendAt(row + static_cast<std::ptrdiff_t>(x) * 4, c);
    }
}

PixelRect ImageRect(const RgbaImage& target) { return {0, 0, target.width, target.height}; }

void UnpremultiplyRow(std::uint8_t* p, std::uint8_t* end) {
    for (; p < end; p += 4) {
        std::uint32_t a = p[3];
        if (a == 255) continue;
        if (a == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(std::min(255u, (p[i] * 255u + a / 2) / a));
    }
}

}  // namespace

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

std::uint32_t Premultiplied(Color color) {
    auto q = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    float a = std::clamp(color.a, 0.0f, 1.0f);
    return q(color.r * a) | q(color.g * a) << 8 | q(color.b * a) << 16 | q(a) << 24;
}

PixelRect Bounds(const Affine& m, int width, int height) {
    float xs[4] = {m.ox, m.ox + width * m.ux, m.ox + height * m.tx, m.ox + width * m.ux + height * m.tx};
    float ys[4] = {m.oy, m.oy + width * m.uy, m.oy + height * m.ty, m.oy + width * m.uy + height * m.ty};
    float x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    float y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    // Far off-screen sprites would overflow int; they are clipped away anyway.
    auto toInt = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
    return {toInt(std::floor(x0)), toInt(std::floor(y0)), toInt(std::ceil(x1)), toInt(std::ceil(y1))};
}

void Fill(RgbaImage& target, const PixelRect& rect, Color color) {
    PixelRect r = rect.Intersect(ImageRect(target));
    std::uint32_t c = Premultiplied(color);
    for (int y = r.y0; y < r.y1; ++y) {
        std::uint8_t* p = target.rgba.data() + (static_cast<std::size_t>(y) * target.width + r.x0) * 4;
        for (int x = r.x0; x < r.x1; ++x, p += 4) Store(p, c);
    }
}

namespace {
Texture Half(const Texture& src) {
    Texture half;
    half.width = std::max(1, (src.width + 1) / 2);
    half.height = std::max(1, (src.height + 1) / 2);
    half.texels.resize(static_cast<std::size_t>(half.width) * half.height);
    for (int y = 0; y < half.height; ++y) {
        const std::uint32_t* r0 = src.texels.data() + static_cast<std::size_t>(2 * y) * src.width;
        const std::uint32_t* r1 =
            src.texels.data() + static_cast<std::size_t>(std::min(2 * y + 1, src.height - 1)) * src.width;
        for (int x = 0; x < half.width; ++x) {
            int x0 = 2 * x, x1 = std::min(2 * x + 1, src.width - 1);
            // Premultiplied, so averaging leaves no dark fringes around transparent texels.
            half.texels[static_cast<std::size_t>(y) * half.width + x] =
                Lerp(Lerp(r0[x0], r0[x1], 128), Lerp(r1[x0], r1[x1], 128), 128);
        }
    }
    return half;
}

void Trim(Texture& t) {
    t.x0 = t.width, t.y0 = t.height, t.x1 = 0, t.y1 = 0;
    // Each row from both ends inward: most art is solid between its clear margins.
    for (int y = 0; y < t.height; ++y) {
        const std::uint32_t* row = t.texels.data() + static_cast<std::size_t>(y) * t.width;
        int first = 0;
        while (first < t.width && Alpha(row[first]) == 0) ++first;
        if (first == t.width) continue;
        int last = t.width - 1;
        while (Alpha(row[last]) == 0) --last;
        t.x0 = std::min(t.x0, first), t.x1 = std::max(t.x1, last + 1);
        t.y0 = std::min(t.y0, y), t.y1 = y + 1;
    }
    if (t.x1 <= t.x0) t.x0 = t.y0 = t.x1 = t.y1 = 0;
}

void Frame(Texture& t) {
    Trim(t);
    int stride = t.Stride();
    t.framed.resize(static_cast<std::size_t>(stride) * (t.height + 2));
    for (int y = -1; y <= t.height; ++y) {
        const std::uint32_t* src = t.texels.data() + static_cast<std::size_t>(std::clamp(y, 0, t.height - 1)) * t.width;
        std::uint32_t* dst = t.framed.data() + static_cast<std::size_t>(y + 1) * stride;
        dst[0] = src[0];
        std::copy(src, src + t.width, dst + 1);
        dst[t.width + 1] = src[t.width - 1];
    }
}
}  // namespace

unsigned long long NextSerial() {
    // Images may be decoded ahead on another thread (DecodeImages) while texts are made here.
    static std::atomic<unsigned long long> last{0};
    return ++last;
}

void Prepare(Texture& texture) {
    if (texture.width <= 0 || texture.height <= 0) return;
    assert(texture.texels.size() == static_cast<std::size_t>(texture.width) * texture.height);
    texture.halves.clear();
    const Texture* src = &texture;
    while (src->width > 1 || src->height > 1) {
        texture.halves.push_back(Half(*src));
        src = &texture.halves.back();
    }
    Frame(texture);
    texture.serial = NextSerial();
    for (Texture& h : texture.halves) {
        Frame(h);
        h.serial = NextSerial();
    }
    // Swapped with an empty vector, not assigned {}: that assigns an empty list and keeps the
    // capacity, so each image would hold its decoded copy for good beside the framed one.
    std::vector<std::uint32_t>().swap(texture.texels);
    for (Texture& h : texture.halves) std::vector<std::uint32_t>().swap(h.texels);
}

const Texture* ChooseLevel(const Texture& full, const Affine& fullToTarget, Affine& toTarget) {
    const Texture* level = &full;
    toTarget = fullToTarget;
    double det =
        static_cast<double>(fullToTarget.ux) * fullToTarget.ty - static_cast<double>(fullToTarget.tx) * fullToTarget.uy;
    if (std::fabs(det) < 1e-9) return nullptr;
    double uLen = std::hypot(fullToTarget.ux, fullToTarget.uy), tLen = std::hypot(fullToTarget.tx, fullToTarget.ty);
    // Texels per pixel along the axis that shrinks least, so thin shapes keep their detail.
    double texelsPerPixel = 1 / std::max(uLen, tLen);
    for (const Texture& h : full.halves) {
        if (texelsPerPixel * h.width / full.width < 1) break;
        level = &h;
    }
    if (level != &full) {
        float sx = static_cast<float>(full.width) / level->width, sy = static_cast<float>(full.height) / level->height;
        toTarget.ux *= sx, toTarget.uy *= sx;
        toTarget.tx *= sy, toTarget.ty *= sy;
    }
    return level;
}

void DrawTexture(RgbaImage& target, const PixelRect& clip, const Texture& full, const Affine& fullToTarget, Color tint,
                 MaskMode mode, const std::vector<const MaskShape*>* masks) {
    if (full.width <= 0 || full.height <= 0) return;
    assert(full.framed.size() == static_cast<std::size_t>(full.Stride()) * (full.height + 2) && "Prepare it first");
    Affine toTarget;
    const Texture* level = ChooseLevel(full, fullToTarget, toTarget);
    if (!level) return;
    const Texture& texture = *level;
    // 16.16 sample positions must not overflow; the image loader refuses larger images.
    assert(texture.width < 16384 && texture.height < 16384);
    PixelRect c = clip.Intersect(ImageRect(target)).Intersect(Bounds(toTarget, texture.width, texture.height));
    if (c.Empty()) return;
    Inverse inv;
    if (!inv.Make(toTarget)) return;
    Tint t = MakeTint(tint);
    if (t.f[3] == 0) return;

    std::vector<MaskRow> rows;
    if (mode != MaskMode::None) {
        if (masks) {
            for (const MaskShape* m : *masks) {
                if (!m->texture || m->texture->width <= 0) continue;
                const PixelRect mb = Bounds(m->toTarget, m->texture->width, m->texture->height);
                // Covered asks the bounds first, so one left out here would not have covered anything in c.
                if (mb.Intersect(c).Empty()) continue;
                MaskRow r{m->texture, {}, mb, 0, 0, 0, 0, 0, 0};
                if (r.inv.Make(m->toTarget)) rows.push_back(r);
            }
        }
        // With nothing that could cover it, an inside-only renderer is hidden and an
        // outside-only one is simply drawn.
        if (rows.empty() && mode == MaskMode::Inside) return;
        if (rows.empty()) mode = MaskMode::None;
    }

    if (texture.x1 <= texture.x0) return;
    // Only pixels within a texel of the art's visible part can pick any of it up through the filter.
    const double u0Min = std::max(0, texture.x0 - 1), t0Min = std::max(0, texture.y0 - 1);
    const double uSpan = std::min(texture.width, texture.x1 + 1) - u0Min;
    const double tSpan = std::min(texture.height, texture.y1 + 1) - t0Min;
    const PixelRect whole = Bounds(toTarget, texture.width, texture.height);
    for (int y = c.y0; y < c.y1; ++y) {
        double pyc = y + 0.5;
        double u0, t0;
        inv.Row(pyc, u0, t0);
        // The row's span is found without the clip, and the samples step from a pixel the
        // clip does not move (the span's first on the target): a pixel gets the same bytes
        // whether the row is drawn whole or in parts, which redrawing changed rectangles needs.
        double lo = whole.x0, hi = whole.x1;
        if (!Narrow(u0 - u0Min, inv.dudx, uSpan, lo, hi) || !Narrow(t0 - t0Min, inv.dtdx, tSpan, lo, hi)) continue;
        const int spanStart = static_cast<int>(std::ceil(lo - 0.5)), spanEnd = static_cast<int>(std::ceil(hi - 0.5));
        int xs = std::max(c.x0, spanStart);
        int xe = std::min(c.x1, spanEnd);
        if (xs >= xe) continue;
        // c lies within the target, so the anchor lies within [spanStart, xs].
        const int anchor = std::max(spanStart, 0);
        double xc = anchor + 0.5;
        std::int32_t dsu = Fixed(inv.dudx), dst = Fixed(inv.dtdx);
        std::int32_t su = Fixed(u0 + inv.dudx * xc - 0.5) + dsu * (xs - anchor);
        std::int32_t st = Fixed(t0 + inv.dtdx * xc - 0.5) + dst * (xs - anchor);
        // Pixel centres inside the texture sample within half a texel of it, and the frame
        // is a whole texel wide: fixed-point drift over a span stays far inside that margin.
        assert(ClampFixed(su, texture.width) == su && ClampFixed(st, texture.height) == st);
        assert(ClampFixed(su + dsu * (xe - 1 - xs), texture.width) == su + dsu * (xe - 1 - xs));
        assert(ClampFixed(st + dst * (xe - 1 - xs), texture.height) == st + dst * (xe - 1 - xs));
        std::uint8_t* row = target.rgba.data() + static_cast<std::size_t>(y) * target.width * 4;
        if (mode != MaskMode::None) {
            for (MaskRow& m : rows) {
                const bool inRow = y >= m.bounds.y0 && y < m.bounds.y1;
                m.x0 = inRow ? m.bounds.x0 : 0;
                m.x1 = inRow ? m.bounds.x1 : 0;
                double mu, mt;
                m.inv.Row(pyc, mu, mt);
                m.du = Fixed64(m.inv.dudx);
                m.dt = Fixed64(m.inv.dtdx);
                m.u = Fixed64(mu + m.inv.dudx * xc) + m.du * (xs - anchor);
                m.t = Fixed64(mt + m.inv.dtdx * xc) + m.dt * (xs - anchor);
            }
            bool inside = mode == MaskMode::Inside;
            if (t.white) DrawSpan<false, true>(row, xs, xe, texture, su, st, dsu, dst, t, inside, rows);
            else
                DrawSpan<true, true>(row, xs, xe, texture, su, st, dsu, dst, t, inside, rows);
        } else if (t.white) {
            DrawSpan<false, false>(row, xs, xe, texture, su, st, dsu, dst, t, false, rows);
        } else {
            DrawSpan<true, false>(row, xs, xe, texture, su, st, dsu, dst, t, false, rows);
        }
    }
}

void FillRect(RgbaImage& target, const PixelRect& clip, float x0, float y0, float x1, float y1, Color color) {
    std::uint32_t full = Premultiplied(color);
    if (Alpha(full) == 0 || !(x1 > x0) || !(y1 > y0)) return;
    PixelRect r = clip.Intersect(ImageRect(target))
                      .Intersect({static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                                  static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1))});
    auto overlap = [](int p, float a, float b) {
        return std::clamp(std::min(p + 1.0f, b) - std::max(static_cast<float>(p), a), 0.0f, 1.0f);
    };
    for (int y = r.y0; y < r.y1; ++y) {
        float cy = overlap(y, y0, y1);
        std::uint8_t* p = target.rgba.data() + (static_cast<std::size_t>(y) * target.width + r.x0) * 4;
        for (int x = r.x0; x < r.x1; ++x, p += 4) {
            float k = cy * overlap(x, x0, x1);
            BlendAt(p, k >= 1 ? full : Scale(full, static_cast<std::uint32_t>(k * 256)));
        }
    }
}

void FillRoundedRect(RgbaImage& target, const PixelRect& clip, float x0, float y0, float x1, float y1, float radius,
                     Color color) {
    std::uint32_t full = Premultiplied(color);
    if (Alpha(full) == 0 || !(x1 > x0) || !(y1 > y0)) return;
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    float rad = std::clamp(radius, 0.0f, std::min(hx, hy));
    PixelRect r = clip.Intersect(ImageRect(target))
                      .Intersect({static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                                  static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1))});
    for (int y = r.y0; y < r.y1; ++y) {
        float qy = std::fabs(y + 0.5f - cy) - (hy - rad);
        std::uint8_t* p = target.rgba.data() + (static_cast<std::size_t>(y) * target.width + r.x0) * 4;
        for (int x = r.x0; x < r.x1; ++x, p += 4) {
            float qx = std::fabs(x + 0.5f - cx) - (hx - rad);
            // Signed distance to the rounded outline; half a pixel either side blends. Only
            // the corner squares need the square root.
            float d = (qx > 0 && qy > 0 ? std::sqrt(qx * qx + qy * qy) : std::max(qx, qy)) - rad;
            float k = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (k <= 0) continue;
            BlendAt(p, k >= 1 ? full : Scale(full, static_cast<std::uint32_t>(k * 256)));
        }
    }
}

void DrawCoverage(RgbaImage& target, const PixelRect& clip, const Coverage& coverage, int x, int y, Color color) {
    std::uint32_t full = Premultiplied(color);
    if (Alpha(full) == 0) return;
    PixelRect r = clip.Intersect(ImageRect(target)).Intersect({x, y, x + coverage.width, y + coverage.height});
    for (int py = r.y0; py < r.y1; ++py) {
        const std::uint8_t* src = coverage.alpha.data() + static_cast<std::size_t>(py - y) * coverage.width;
        std::uint8_t* p = target.rgba.data() + (static_cast<std::size_t>(py) * target.width + r.x0) * 4;
        for (int px = r.x0; px < r.x1; ++px, p += 4) {
            std::uint32_t a = src[px - x];
            if (a) BlendAt(p, Scale(full, a + (a >> 7)));
        }
    }
}

void Unpremultiply(RgbaImage& target) { Unpremultiply(target, ImageRect(target)); }

void Unpremultiply(RgbaImage& target, const PixelRect& rect) {
    const PixelRect r = rect.Intersect(ImageRect(target));
    if (r.Empty()) return;
    for (int y = r.y0; y < r.y1; ++y) {
        std::uint8_t* p = target.rgba.data() + (static_cast<std::size_t>(y) * target.width + r.x0) * 4;
        UnpremultiplyRow(p, p + static_cast<std::size_t>(r.x1 - r.x0) * 4);
    }
}

}  // namespace engine::raster
