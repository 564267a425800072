#!/usr/bin/env python3
"""Draws every sprite of assets/sprites: the snake, the level pieces and the
user interface, in one soft, rounded vector style.

Standard library only, so it runs anywhere:
    python3 tools/make_sprites.py [assets/sprites] [name-prefix ...]
The PNGs and their settings files are committed; rerun this only to change them.

Shapes are signed distance functions (negative inside) evaluated at pixel centres;
a pixel's coverage is its distance in pixels clamped to a one-pixel ramp, which
is the analytic anti-aliasing of an edge.

World sprites are drawn at 128 pixels a grid cell (pixelsPerUnit 213.333, so a
cell spans its 0.6 world units) on a 180-pixel canvas: the cell sits in the middle
with 26 pixels on each side for what reaches past it (the snake's overlap into the
cell ahead, grass blades, a crate's shadow). The pivot stays the centre.
User-interface sprites are drawn at their size in 1920 x 1080 reference pixels.
"""
import math
import os
import struct
import sys
import zlib
from multiprocessing import Pool

CELL_PX = 128
MARGIN_PX = 26
CELL_CANVAS = CELL_PX + 2 * MARGIN_PX
CELL_PPU = CELL_PX / 0.6

# ---------------------------------------------------------------- palette

SNAKE_EVEN = (132, 206, 96)
SNAKE_ODD = (88, 172, 92)
SNAKE_LINE = (36, 92, 58)
SNAKE_BELLY = (236, 248, 176)
EYE_WHITE = (255, 255, 250)
EYE_DARK = (40, 34, 44)
BLUSH = (255, 158, 170)
MOUTH = (150, 44, 58)
TONGUE = (240, 110, 120)

EARTH = (190, 128, 80)
EARTH_DARK = (160, 102, 62)
EARTH_LIGHT = (214, 158, 104)
EARTH_LINE = (104, 64, 42)
GRASS = (128, 200, 74)
GRASS_LIGHT = (176, 228, 104)
GRASS_DARK = (82, 150, 56)
GRASS_LINE = (52, 110, 48)

WOOD = (222, 166, 98)
WOOD_LIGHT = (240, 196, 132)
WOOD_DARK = (170, 112, 60)
WOOD_LINE = (110, 68, 38)

CREAM = (255, 248, 232)
INK = (84, 56, 44)

# ---------------------------------------------------------------- maths


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smoothstep(a, b, v):
    t = clamp((v - a) / (b - a)) if b != a else (1.0 if v >= a else 0.0)
    return t * t * (3 - 2 * t)


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def lighten(c, t):
    return mix(c, (255, 255, 255), t)


def darken(c, t):
    return mix(c, (0, 0, 0), t)


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_box(x, y, cx, cy, hx, hy, r=0.0):
    qx = abs(x - cx) - hx + r
    qy = abs(y - cy) - hy + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def sd_segment(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    h = clamp((px * dx + py * dy) / (dx * dx + dy * dy))
    return math.hypot(px - dx * h, py - dy * h) - r


def sd_polygon(x, y, pts):
    d = (x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2
    s = 1.0
    n = len(pts)
    j = n - 1
    for i in range(n):
        ex, ey = pts[j][0] - pts[i][0], pts[j][1] - pts[i][1]
        wx, wy = x - pts[i][0], y - pts[i][1]
        h = clamp((wx * ex + wy * ey) / (ex * ex + ey * ey))
        bx, by = wx - ex * h, wy - ey * h
        d = min(d, bx * bx + by * by)
        c1 = y >= pts[i][1]
        c2 = y < pts[j][1]
        c3 = ex * wy > ey * wx
        if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
            s = -s
        j = i
    return s * math.sqrt(d)


def sd_arc(x, y, cx, cy, r, width, a0, a1):
    """A ring of radius r and half-width `width` from angle a0 to a1 (radians, ccw), round ends."""
    dx, dy = x - cx, y - cy
    a = math.atan2(dy, dx)
    span = (a1 - a0) % (2 * math.pi)
    rel = (a - a0) % (2 * math.pi)
    if rel <= span:
        return abs(math.hypot(dx, dy) - r) - width
    e0 = (cx + r * math.cos(a0), cy + r * math.sin(a0))
    e1 = (cx + r * math.cos(a1), cy + r * math.sin(a1))
    return min(math.hypot(x - e0[0], y - e0[1]), math.hypot(x - e1[0], y - e1[1])) - width


def smin(a, b, k):
    h = clamp(0.5 + 0.5 * (b - a) / k)
    return b + (a - b) * h - k * h * (1 - h)


# ---------------------------------------------------------------- canvas


class Canvas:
    """Premultiplied RGBA floats; design coordinates x right, y up.

    scale: pixels per design unit; (ox, oy): the design point at the canvas's bottom left.
    """

    def __init__(self, w, h, scale=1.0, ox=0.0, oy=0.0):
        self.w, self.h, self.scale, self.ox, self.oy = w, h, scale, ox, oy
        self.aa = 1.0 / scale
        self.px = [0.0] * (w * h * 4)

    def paint(self, shade, box=None):
        """shade(x, y) -> None or (r, g, b, a) with a in 0..1; composited over what is there.
        box: (x0, y0, x1, y1) in design units limits the pixels visited."""
        if box is None:
            i0, i1, j0, j1 = 0, self.w, 0, self.h
        else:
            x0, y0, x1, y1 = box
            i0 = max(0, int(math.floor((x0 - self.ox) * self.scale)) - 1)
            i1 = min(self.w, int(math.ceil((x1 - self.ox) * self.scale)) + 1)
            j0 = max(0, int(math.floor(self.h - (y1 - self.oy) * self.scale)) - 1)
            j1 = min(self.h, int(math.ceil(self.h - (y0 - self.oy) * self.scale)) + 1)
        px = self.px
        for j in range(j0, j1):
            y = (self.h - j - 0.5) / self.scale + self.oy
            row = j * self.w * 4
            for i in range(i0, i1):
                x = (i + 0.5) / self.scale + self.ox
                c = shade(x, y)
                if c is None:
                    continue
                a = c[3]
                if a <= 0.0:
                    continue
                k = row + i * 4
                inv = 1.0 - a
                px[k] = c[0] * a + px[k] * inv
                px[k + 1] = c[1] * a + px[k + 1] * inv
                px[k + 2] = c[2] * a + px[k + 2] * inv
                px[k + 3] = a + px[k + 3] * inv

    def cov(self, d):
        """Coverage of a pixel whose centre lies d design units inside (d < 0) a shape's edge."""
        return clamp(0.5 - d / self.aa)

    def shape(self, sdf, colour, box=None, alpha=1.0):
        """Fills sdf < 0 with colour, a tuple or a function (x, y, d) -> (r, g, b)."""
        def shade(x, y):
            d = sdf(x, y)
            c = self.cov(d)
            if c <= 0.0:
                return None
            col = colour(x, y, d) if callable(colour) else colour
            a = (col[3] if len(col) > 3 else 1.0) * c * alpha
            return (col[0], col[1], col[2], a)
        self.paint(shade, box)

    def outlined(self, sdf, fill, line, width, box=None, alpha=1.0):
        """A shape with a soft outline of the given width inside its edge."""
        aa = self.aa

        def colour(x, y, d):
            f = fill(x, y, d) if callable(fill) else fill
            t = smoothstep(-width - aa, -width + aa, d)
            return mix(f, line, t)
        self.shape(sdf, colour, box, alpha)

    def rgba_bytes(self):
        out = bytearray(self.w * self.h * 4)
        px = self.px
        for k in range(0, len(px), 4):
            a = px[k + 3]
            if a <= 1e-6:
                continue
            out[k] = int(clamp(px[k] / a, 0, 255) + 0.5)
            out[k + 1] = int(clamp(px[k + 1] / a, 0, 255) + 0.5)
            out[k + 2] = int(clamp(px[k + 2] / a, 0, 255) + 0.5)
            out[k + 3] = int(clamp(a) * 255 + 0.5)
        return bytes(out)


def write_png(path, w, h, rgba):
    raw = b"".join(b"\0" + rgba[y * w * 4:(y + 1) * w * 4] for y in range(h))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def cell_canvas():
    """One grid cell as the unit square, with the margin around it."""
    m = MARGIN_PX / CELL_PX
    return Canvas(CELL_CANVAS, CELL_CANVAS, CELL_PX, -m, -m)


CELL_SIDECAR = {"pixelsPerUnit": round(CELL_PPU, 4), "pivot": [0.5, 0.5]}

# ---------------------------------------------------------------- the snake
#
# Every snake piece faces +x (the rotation-0 facing) and is symmetric about its
# axis, since the game turns pieces by whole quarter turns and mirrors corners.
# A piece is a band T thick across; along the axis it covers [G, 1 + G + E] of its
# cell: it starts G inside its own cell's back edge and reaches G + E into the cell
# ahead. Every join thus lies inside the piece
# behind, and at a bend the segment standing in the bend cell (turned to face the
# way out) begins exactly where the arm coming in begins, so nothing sticks out
# on the outer side. Back corners are rounded by R, which the overlap E covers on
# a straight run; at a bend they round the outer corner, and the corner piece,
# drawn over the bend cell's middle square, shows the turn.

T = 0.88
G = (1 - T) / 2
E = 0.10
R = 0.10
LINE_W = 0.075


def snake_colour(base, u, d, aa):
    """The band's shading: u across (0..1, symmetric), d the distance inside its sides."""
    s = math.sin(math.pi * clamp(u))
    c = mix(darken(base, 0.12), base, s)
    hl = math.exp(-((u - 0.5) / 0.13) ** 2)
    c = mix(c, SNAKE_BELLY, 0.28 * hl)
    t = smoothstep(LINE_W - aa, LINE_W + aa, d)
    return mix(SNAKE_LINE, c, t)


def straight_d(x, y):
    """Distance inside the sides of a straight piece, its back corners rounded."""
    a = T / 2 - abs(y - 0.5)
    qx = G + R - x
    qy = abs(y - 0.5) - (T / 2 - R)
    if qx > 0 and qy > 0:
        return R - math.hypot(qx, qy)
    return a


def corner_d(x, y):
    """For the corner square [G, 1-G]^2 (in from the left, out at the top): the
    distance inside its outer sides (bottom, right, rounded corner) and the
    distance from the inner corner."""
    qx = x - (1 - G - R)
    qy = (G + R) - y
    if qx > 0 and qy > 0:
        d_out = R - math.hypot(qx, qy)
    else:
        d_out = min(1 - G - x, y - G)
    d_in = math.hypot(max(x - G, 0.0), max(1 - G - y, 0.0))
    return d_out, d_in


def body_piece(base):
    cv = cell_canvas()
    aa = cv.aa
    x_end = 1 + G + E

    def shade(x, y):
        d = straight_d(x, y)
        c = min(cv.cov(-d), cv.cov(G - x), cv.cov(x - x_end))
        if c <= 0:
            return None
        u = (y - G) / T
        col = snake_colour(base, u, d, aa)
        return col + (c,)
    cv.paint(shade, (G - 0.02, G - 0.02, x_end + 0.02, 1 - G + 0.02))
    return cv


def corner_shade(cv, base, tail_arm=False):
    """The corner square's pixels, and with tail_arm the straight arm above it: "tail"
    for the tail's turning image, the length the tail will fill once turned, any other
    true value the corner's short arm into the cell ahead."""
    aa = cv.aa
    f = 0.06  # the fillet in the inner corner, outside the square

    def shade(x, y):
        if x >= G - aa and y <= 1 - G + aa:
            d_out, d_in = corner_d(x, y)
            c = min(cv.cov(-d_out), cv.cov(G - x))
            if not tail_arm:
                # Past the top join the segment under the piece goes on with the same
                # shading; a little overlap there hides the edge's anti-aliasing.
                c = min(c, cv.cov(y - (1 - G) - 1.5 * aa))
            if c <= 0:
                return None
            if y > 1 - G:  # the overlap above the square: straight shading
                d_in, d_out = x - G, 1 - G - x
            u = d_in / max(d_in + d_out, 1e-6)
            d = min(d_in, d_out)
            return snake_colour(base, u, d, aa) + (c,)
        if tail_arm and y > 1 - G and G - aa <= x <= 1 - G + aa:
            return None  # drawn by the arm below
        if G - f <= x <= G + aa and 1 - G - aa <= y <= 1 - G + f:
            dist = math.hypot(x - (G - f), y - (1 - G + f)) - f
            c = min(cv.cov(-dist), cv.cov(x - G), cv.cov((1 - G) - y))
            if c <= 0:
                return None
            return SNAKE_LINE + (c,)
        return None
    cv.paint(shade, (G - 0.08, G - 0.02, 1 - G + 0.02, 1 - G + 0.08))
    if tail_arm:
        x_end = 1 + G + E if tail_arm == "tail" else 1 + G + 2 * aa

        def arm(x, y):
            if y <= 1 - G - aa:
                return None
            d = min(x - G, 1 - G - x)
            c = min(cv.cov(-d), cv.cov(y - x_end), cv.cov((1 - G) - y - aa))
            if c <= 0:
                return None
            u = (x - G) / T
            return snake_colour(base, u, d, aa) + (c,)
        cv.paint(arm, (G - 0.02, 1 - G - 0.02, 1 - G + 0.02, x_end + 0.02))


def corner_piece(base, arm=True):
    """The piece drawn over a bend cell: the corner square, and a short arm out of it
    up to where the pieces of the cell ahead begin (1 + G). The arm joins the bend to
    the piece ahead while the segment coming into the bend still faces the way in (it
    turns when it arrives); at rest it lies over that segment's own front. The
    animators show the piece first without its arm ("half", arm False) for a twelfth
    of a second: when the head has only begun to swing out of the bend, the arm's open
    end would show above it. That first frame is still the whole corner: a corner cut
    in half has nothing under its outer half, and the sky would show there."""
    cv = cell_canvas()
    corner_shade(cv, base, tail_arm=arm)
    return cv


def tail_turn():
    cv = cell_canvas()
    corner_shade(cv, SNAKE_EVEN, tail_arm="tail")
    return cv


def tail():
    """Full thickness at the front, narrowing to a rounded tip that points back (-x)."""
    cv = cell_canvas()
    aa = cv.aa
    x_end = 1 + G + E
    c1x, r1 = 0.62, T / 2
    c2x, r2 = 0.18, 0.09

    h = c1x - c2x
    b = (r1 - r2) / h
    a = math.sqrt(1 - b * b)

    def cone_sdf(x, y):
        # The uneven capsule from the full-width circle back to the tip's circle.
        px, py = abs(y - 0.5), c1x - x
        k = -b * px + a * py
        if k < 0:
            return math.hypot(px, py) - r1
        if k > a * h:
            return math.hypot(px, py - h) - r2
        return a * px + b * py - r1

    def shade(x, y):
        front = max(abs(y - 0.5) - T / 2, c1x - x)
        d = -min(cone_sdf(x, y), front)
        c = min(cv.cov(-d), cv.cov(x - x_end))
        if c <= 0:
            return None
        half_w = abs(y - 0.5) + max(d, 0.0)
        u = 0.5 + (y - 0.5) / (2 * max(half_w, 1e-3))
        return snake_colour(SNAKE_EVEN, u, d, aa) + (c,)
    cv.paint(shade, (c2x - r2 - 0.02, G - 0.02, x_end + 0.02, 1 - G + 0.02))
    return cv


def head_d(x, y):
    """The head's silhouette: the band at the back, a round snout at the front."""
    band = min(T / 2 - abs(y - 0.5), x + 0.02, 0.55 - x)
    ax, by, p = 0.47, 0.47, 2.6
    cx = 0.5
    dx, dy = abs(x - cx) / ax, abs(y - 0.5) / by
    n = (dx ** p + dy ** p) ** (1 / p)
    ell = (1 - n) * min(ax, by)
    return -smin(-band, -ell, 0.08)


HEAD_BASE = (120, 198, 94)


def head(mouth="closed", eyes="open", cheeks=False):
    cv = cell_canvas()
    aa = cv.aa
    box = (-0.05, -0.05, 1.05, 1.05)

    def fill(x, y, d):
        d = -d
        half_w = abs(y - 0.5) + max(d, 0.0)
        u = 0.5 + (y - 0.5) / (2 * max(half_w, 1e-3))
        return snake_colour(HEAD_BASE, u, d, aa)
    cv.shape(lambda x, y: -head_d(x, y), fill, box)

    # Mouth: a soft smile line across the snout, or a wedge opening forward.
    if mouth == "closed":
        cv.shape(lambda x, y: sd_arc(x, y, 0.70, 0.5, 0.22, 0.018, -0.85, 0.85), SNAKE_LINE, box)
    elif mouth in ("open", "wide"):
        ang = 0.5 if mouth == "open" else 0.72
        ox = 0.56 if mouth == "open" else 0.5

        def wedge(x, y):
            dx, dy = x - ox, y - 0.5
            a = abs(math.atan2(dy, dx))
            inside_head = -head_d(x, y) + 0.035
            side = (a - ang) * math.hypot(dx, dy)
            return max(side, inside_head, -(dx - 0.03))
        cv.outlined(wedge, MOUTH, SNAKE_LINE, 0.03, box)
        cv.shape(lambda x, y: max(wedge(x, y) + 0.03, sd_circle(x, y, ox + 0.36, 0.5, 0.14)),
                 TONGUE, box)
    elif mouth == "chew":
        cv.shape(lambda x, y: sd_arc(x, y, 0.74, 0.5, 0.18, 0.02, -1.0, 1.0), SNAKE_LINE, box)

    if cheeks:
        for sy in (-1, 1):
            cv.shape(lambda x, y, sy=sy: sd_circle(x, y, 0.74, 0.5 + sy * 0.29, 0.085), BLUSH, box, 0.9)
    else:
        for sy in (-1, 1):
            cv.shape(lambda x, y, sy=sy: sd_circle(x, y, 0.79, 0.5 + sy * 0.29, 0.05), BLUSH, box, 0.85)

    # Two eyes, one on each side of the axis, looking ahead.
    for sy in (-1, 1):
        ey = 0.5 + sy * 0.2
        if eyes == "open":
            cv.outlined(lambda x, y: sd_circle(x, y, 0.56, ey, 0.13), EYE_WHITE, SNAKE_LINE, 0.025, box)
            cv.shape(lambda x, y: sd_circle(x, y, 0.6, ey, 0.075), EYE_DARK, box)
            cv.shape(lambda x, y: sd_circle(x, y, 0.585, ey + 0.03, 0.026), (255, 255, 255), box)
        else:
            # Happy closed eyes: an arc bowed toward the front.
            cv.shape(lambda x, y: sd_arc(x, y, 0.52, ey, 0.09, 0.022, -1.2, 1.2), EYE_DARK, box)
    return cv


# ---------------------------------------------------------------- the level


def pebbles(cv, box_fn):
    """The earth's speckles: the same few in every cell, so blocks tile."""
    spots = [(0.22, 0.30, 0.055, EARTH_DARK), (0.70, 0.58, 0.065, EARTH_DARK), (0.48, 0.12, 0.04, EARTH_LIGHT),
             (0.14, 0.70, 0.035, EARTH_LIGHT), (0.84, 0.22, 0.045, EARTH_DARK), (0.40, 0.52, 0.03, EARTH_LIGHT),
             (0.62, 0.86, 0.035, EARTH_DARK)]
    for (px, py, r, col) in spots:
        cv.shape(lambda x, y, px=px, py=py, r=r: max(sd_box(x, y, px, py, r * 1.3, r, r * 0.9), box_fn(x, y)),
                 col, (px - 0.1, py - 0.1, px + 0.1, py + 0.1), 0.55)


def ground(up, right, down, left, front=False):
    """A ground block by which sides are open. Closed sides run 2 pixels past the cell
    so neighbours meet without a seam; open convex corners are rounded."""
    cv = cell_canvas()
    aa = cv.aa
    bleed = 2.0 / CELL_PX
    x0 = 0.0 if left else -bleed
    x1 = 1.0 if right else 1 + bleed
    y0 = 0.0 if down else -bleed
    y1 = 1.0 if up else 1 + bleed
    rad = 0.2
    corners = {"tl": up and left, "tr": up and right, "bl": down and left, "br": down and right}

    def block_d(x, y):
        d = max(x0 - x, x - x1, y0 - y, y - y1)
        for key, on in corners.items():
            if not on:
                continue
            cx = x0 + rad if key[1] == "l" else x1 - rad
            cy = y1 - rad if key[0] == "t" else y0 + rad
            if (x - cx) * (1 if key[1] == "r" else -1) > 0 and (y - cy) * (1 if key[0] == "t" else -1) > 0:
                d = max(d, math.hypot(x - cx, y - cy) - rad)
        return d

    def edge_d(x, y):
        """Distance to the nearest open side or rounded corner (inside positive)."""
        ds = [10.0]
        if left:
            ds.append(x - x0)
        if right:
            ds.append(x1 - x)
        if down:
            ds.append(y - y0)
        if up:
            ds.append(y1 - y)
        for key, on in corners.items():
            if not on:
                continue
            cx = x0 + rad if key[1] == "l" else x1 - rad
            cy = y1 - rad if key[0] == "t" else y0 + rad
            if (x - cx) * (1 if key[1] == "r" else -1) > 0 and (y - cy) * (1 if key[0] == "t" else -1) > 0:
                ds.append(rad - math.hypot(x - cx, y - cy))
        return min(ds)

    grass_depth = lambda x: 0.24 + 0.035 * math.sin(2 * math.pi * 3 * x) + 0.02 * math.sin(2 * math.pi * 5 * x + 1)

    if front:
        if not up:
            return cv
        # Grass blades along the top, over whatever stands on the block.
        blades = [(0.12, 0.10, 0.20), (0.2, 0.14, -0.1), (0.46, 0.11, 0.15), (0.55, 0.15, -0.2), (0.80, 0.12, 0.1),
                  (0.88, 0.09, -0.25)]
        for bx, h, lean in blades:
            if (bx < 0.25 and left) or (bx > 0.75 and right):
                continue
            tip = (bx + lean * h, 1 + h)
            pts = [(bx - 0.04, 0.97), (bx + 0.04, 0.97), tip]
            cv.outlined(lambda x, y, pts=pts: sd_polygon(x, y, pts) - 0.008,
                        lambda x, y, d: mix(GRASS, GRASS_LIGHT, clamp((y - 0.97) / 0.12)), GRASS_LINE, 0.018,
                        (bx - 0.1, 0.9, bx + 0.1, 1.2))
        return cv

    def fill(x, y, d):
        e = edge_d(x, y)
        c = EARTH
        # A soft shade inside open sides gives the block its rounded edge.
        c = mix(darken(EARTH, 0.1), c, smoothstep(0.0, 0.16, e))
        if up:
            gd = grass_depth(x)
            gy = y1 - y  # depth below the top
            inside_grass = gy < gd
            if inside_grass:
                g = mix(GRASS_LIGHT, GRASS, smoothstep(0.02, 0.14, gy))
                g = mix(g, GRASS_DARK, smoothstep(gd - 0.06, gd, gy))
                c = g
            else:
                c = mix(darken(c, 0.18), c, smoothstep(0.0, 0.07, gy - gd))
            # the seam between grass and earth
            c = mix(c, GRASS_LINE, (1 - smoothstep(0.0, 2 * aa, abs(gy - gd))) * 0.85)
        # The outline along open sides, green under the grass and brown below it.
        t = smoothstep(0.055 - aa, 0.055 + aa, e)
        line = EARTH_LINE
        if up and (y1 - y) < grass_depth(x):
            line = GRASS_LINE
        return mix(line, c, t)
    cv.shape(block_d, fill, (x0 - 0.02, y0 - 0.02, x1 + 0.02, y1 + 0.02))

    def earth_only(x, y):
        d = block_d(x, y) + 0.07
        if up:
            d = max(d, grass_depth(x) + 0.02 - (y1 - y))
        return d
    pebbles(cv, earth_only)
    return cv


GROUND_SIDES = "urdl"


def ground_name(up, right, down, left):
    letters = "".join(s for s, on in zip(GROUND_SIDES, (up, right, down, left)) if on)
    return "level/ground" + ("_" + letters if letters else "")


def food():
    """An apple: two lobes, a shine, a stem and a leaf."""
    cv = cell_canvas()
    box = (0.0, 0.0, 1.0, 1.0)
    red, red_dark, line = (236, 74, 66), (196, 44, 48), (128, 32, 36)

    def body(x, y):
        a = sd_circle(x, y, 0.40, 0.44, 0.27)
        b = sd_circle(x, y, 0.60, 0.44, 0.27)
        d = smin(a, b, 0.08)
        d = max(d, -sd_circle(x, y, 0.5, 0.78, 0.08))  # the dimple at the top
        return smin(d, sd_circle(x, y, 0.5, 0.30, 0.2), 0.05)
    cv.shape(lambda x, y: sd_box(x, y, 0.5, 0.15, 0.26, 0.05, 0.05), (0, 0, 0, 0.18), box)
    cv.outlined(body, lambda x, y, d: mix(red, red_dark, smoothstep(-0.1, 0.35, (x - 0.5) * 0.6 - (y - 0.5))),
                line, 0.035, box)
    cv.shape(lambda x, y: sd_segment(x, y, 0.33, 0.56, 0.38, 0.64, 0.035), (255, 220, 210), box, 0.85)
    cv.shape(lambda x, y: sd_circle(x, y, 0.31, 0.48, 0.022), (255, 230, 220), box, 0.8)
    cv.shape(lambda x, y: sd_segment(x, y, 0.5, 0.68, 0.54, 0.86, 0.025), (120, 76, 44), box)

    def leaf(x, y):
        a = sd_circle(x, y, 0.62, 0.74, 0.1)
        b = sd_circle(x, y, 0.70, 0.86, 0.1)
        return max(a, b)
    cv.outlined(leaf, (120, 198, 80), (58, 118, 50), 0.02, box)
    cv.shape(lambda x, y: sd_segment(x, y, 0.58, 0.75, 0.72, 0.86, 0.008), (70, 140, 60), box)
    return cv


def crate():
    """A wooden crate a little inside its cell: frame, planks and a brace."""
    cv = cell_canvas()
    box = (-0.05, -0.1, 1.05, 1.05)
    h = 0.47
    cv.shape(lambda x, y: sd_box(x, y, 0.5, 0.47, h, h, 0.08), (0, 0, 0, 0.12), box)

    def planks(x, y, d):
        row = int((y - 0.03) / (0.94 / 4))
        c = WOOD if row % 2 == 0 else mix(WOOD, WOOD_LIGHT, 0.35)
        c = mix(c, WOOD_DARK, 0.3 * (1 - smoothstep(0.0, 0.02, abs(((y - 0.03) % (0.94 / 4)) - 0.0))))
        grain = 0.05 * math.sin(x * 37 + row * 2.1) * math.sin(y * 11)
        return mix(c, WOOD_DARK, max(grain, 0))
    outer = lambda x, y: sd_box(x, y, 0.5, 0.5, h, h, 0.07)
    cv.outlined(outer, planks, WOOD_LINE, 0.03, box)

    def frame(x, y):
        inner = sd_box(x, y, 0.5, 0.5, h - 0.13, h - 0.13, 0.03)
        return max(outer(x, y) + 0.025, -inner)
    cv.outlined(frame, lambda x, y, d: mix(WOOD_LIGHT, WOOD, smoothstep(0.3, 0.7, 1 - y)), WOOD_LINE, 0.022, box)

    def brace(x, y):
        d = sd_segment(x, y, 0.2, 0.2, 0.8, 0.8, 0.065)
        return max(d, sd_box(x, y, 0.5, 0.5, h - 0.13, h - 0.13, 0.03))
    cv.outlined(brace, WOOD_LIGHT, WOOD_LINE, 0.022, box)
    for nx, ny in ((0.12, 0.12), (0.88, 0.12), (0.12, 0.88), (0.88, 0.88)):
        cv.shape(lambda x, y, nx=nx, ny=ny: sd_circle(x, y, nx, ny, 0.025), (120, 96, 80), box)
        cv.shape(lambda x, y, nx=nx, ny=ny: sd_circle(x, y, nx - 0.006, ny + 0.006, 0.01), (220, 210, 200), box)
    return cv


def gate():
    """A round portal: a stone-white rim and a violet swirl."""
    cv = cell_canvas()
    box = (-0.05, -0.05, 1.05, 1.05)
    deep, mid, glow = (70, 40, 140), (140, 90, 220), (226, 200, 255)

    def swirl(x, y, d):
        dx, dy = x - 0.5, y - 0.5
        r = math.hypot(dx, dy)
        a = math.atan2(dy, dx)
        s = 0.5 + 0.5 * math.sin(3 * a + 16 * r)
        c = mix(deep, mid, s * smoothstep(0.0, 0.4, r))
        return mix(glow, c, smoothstep(0.02, 0.16, r))
    cv.shape(lambda x, y: sd_circle(x, y, 0.5, 0.5, 0.47), (160, 120, 255, 0.25), box)
    cv.outlined(lambda x, y: sd_circle(x, y, 0.5, 0.5, 0.43), swirl, (60, 34, 110), 0.03, box)
    cv.outlined(lambda x, y: abs(sd_circle(x, y, 0.5, 0.5, 0.40)) - 0.05,
                lambda x, y, d: mix((250, 240, 255), (196, 170, 240), smoothstep(0.3, 0.7, 1 - y)),
                (80, 50, 140), 0.02, box)
    for i in range(6):
        a = i * math.pi / 3 + 0.3
        sx, sy = 0.5 + 0.4 * math.cos(a), 0.5 + 0.4 * math.sin(a)
        cv.shape(lambda x, y, sx=sx, sy=sy: sd_circle(x, y, sx, sy, 0.022), (255, 230, 140), box)
    return cv


def gate_open():
    """The gate opening: a bright slit across the travel axis with a glow round it.
    The game turns it by the direction of travel; it is symmetric along that axis."""
    cv = cell_canvas()
    box = (-0.05, -0.05, 1.05, 1.05)

    def lens(x, y, a, b):
        return (math.hypot((x - 0.5) / a, (y - 0.5) / b) - 1) * min(a, b)
    cv.shape(lambda x, y: lens(x, y, 0.46, 0.3), lambda x, y, d: (255, 236, 255, 0.45 * clamp(-d / 0.2)), box)
    cv.shape(lambda x, y: lens(x, y, 0.36, 0.13), (255, 255, 255, 0.9), box)
    cv.shape(lambda x, y: lens(x, y, 0.26, 0.06), (255, 246, 200), box)
    for sx in (0.1, 0.9):
        cv.shape(lambda x, y, sx=sx: sparkle(x, y, sx, 0.5, 0.09), (255, 250, 210), box)
    return cv


def sparkle(x, y, cx, cy, r):
    """A four-pointed star."""
    dx, dy = abs(x - cx), abs(y - cy)
    return (math.sqrt(dx) + math.sqrt(dy) - math.sqrt(r)) * 0.5 * math.sqrt(r)


def guide_sign():
    """The hint marker at the cell of the next step: a glowing ring around a star.
    Half-transparent, since it is drawn over the snake."""
    cv = cell_canvas()
    box = (-0.1, -0.1, 1.1, 1.1)
    gold, warm = (255, 214, 90), (255, 250, 220)
    cv.shape(lambda x, y: sd_circle(x, y, 0.5, 0.5, 0.5),
             lambda x, y, d: warm + (0.35 * clamp(-d / 0.25),), box)
    cv.outlined(lambda x, y: abs(sd_circle(x, y, 0.5, 0.5, 0.34)) - 0.05, gold, (200, 130, 40), 0.022, box, 0.95)
    cv.outlined(lambda x, y: sparkle(x, y, 0.5, 0.5, 0.3), (255, 255, 240), (220, 150, 40), 0.025, box)
    return cv


# ---------------------------------------------------------------- the user interface

BUTTON_COLOURS = {
    "up": (104, 190, 96), "down": (104, 190, 96), "left": (104, 190, 96), "right": (104, 190, 96),
    "undo": (82, 160, 226), "hint": (250, 190, 56), "retry": (244, 140, 62), "menu": (160, 120, 214),
    "wide": (244, 150, 62),
}


def button_base(cv, w, h, colour, state):
    """A rounded button with a darker lip below; pressed sinks onto its lip."""
    rad = min(w, h) * 0.26
    lip = h * 0.07
    sink = lip * 0.8 if state == "pressed" else 0.0
    if state == "disabled":
        grey = sum(colour) / 3
        colour = mix(colour, (grey, grey, grey), 0.8)
        colour = lighten(colour, 0.15)
    top = lighten(colour, 0.18)
    bottom = darken(colour, 0.08)
    line = darken(colour, 0.45)
    m = 6.0
    cx, cy = w / 2, h / 2
    hx, hy = w / 2 - m, (h - 2 * m - lip) / 2
    cy_face = m + lip + hy - sink
    # Soft shadow and the lip.
    cv.shape(lambda x, y: sd_box(x, y, cx, m + hy + lip * 0.3, hx, hy, rad) - 2, (0, 0, 0, 0.18))
    cv.outlined(lambda x, y: sd_box(x, y, cx, m + hy, hx, hy, rad), darken(colour, 0.28), line, 4.0)
    # The face, lit from above, with a gloss band near its top.
    face = lambda x, y: sd_box(x, y, cx, cy_face, hx, hy, rad)

    def fill(x, y, d):
        t = clamp((y - (cy_face - hy)) / (2 * hy))
        c = mix(bottom, top, t)
        if state == "pressed":
            c = darken(c, 0.08)
        return c
    cv.outlined(face, fill, line, 4.0)
    gloss = lambda x, y: max(sd_box(x, y, cx, cy_face + hy * 0.55, hx - 14, hy * 0.28, rad * 0.6), face(x, y) + 8)
    cv.shape(gloss, (255, 255, 255, 0.22 if state != "disabled" else 0.12))
    return cx, cy_face, line, state


def glyph(cv, sdf, line, state, scale_alpha=1.0):
    """White symbol with a soft darker outline and a drop below it."""
    white = (255, 255, 255) if state != "disabled" else (236, 236, 236)
    cv.shape(lambda x, y: sdf(x, y + 4) - 1, darken(line, 0.1) + (0.35 * scale_alpha,))
    cv.outlined(lambda x, y: sdf(x, y) - 1.5, white, line, 3.5)


def arrow_sdf(cx, cy, size, angle):
    """A chunky rounded arrow pointing along angle (radians)."""
    ca, sa = math.cos(angle), math.sin(angle)
    head = [(size * 0.55, 0), (-size * 0.02, size * 0.48), (-size * 0.02, -size * 0.48)]

    def f(x, y):
        dx, dy = x - cx, y - cy
        lx = dx * ca + dy * sa
        ly = -dx * sa + dy * ca
        h = sd_polygon(lx, ly, head) - size * 0.08
        shaft = sd_box(lx, ly, -size * 0.25, 0, size * 0.28, size * 0.16, size * 0.08)
        return min(h, shaft)
    return f


def curved_arrow_sdf(cx, cy, r, clockwise, span, start):
    """A thick arc with an arrowhead at its end: undo (anticlockwise) and retry (clockwise)."""
    width = r * 0.24
    a_end = start - span if clockwise else start + span
    lo, hi = (a_end, start) if clockwise else (start, a_end)
    ex, ey = cx + r * math.cos(a_end), cy + r * math.sin(a_end)
    tx, ty = (math.sin(a_end), -math.cos(a_end)) if clockwise else (-math.sin(a_end), math.cos(a_end))
    nx, ny = math.cos(a_end), math.sin(a_end)
    s = r * 0.62
    head = [(ex + tx * s * 0.9, ey + ty * s * 0.9), (ex + nx * s * 0.75, ey + ny * s * 0.75),
            (ex - nx * s * 0.75, ey - ny * s * 0.75)]

    def f(x, y):
        return min(sd_arc(x, y, cx, cy, r, width, lo, hi), sd_polygon(x, y, head) - r * 0.05)
    return f


def bulb_sdf(cx, cy, s):
    def f(x, y):
        glass = sd_circle(x, y, cx, cy + s * 0.12, s * 0.5)
        neck = sd_box(x, y, cx, cy - s * 0.38, s * 0.24, s * 0.2, s * 0.06)
        base = sd_box(x, y, cx, cy - s * 0.66, s * 0.17, s * 0.1, s * 0.08)
        return min(smin(glass, neck, s * 0.15), base)
    return f


def menu_sdf(cx, cy, s):
    def f(x, y):
        return min(sd_box(x, y, cx, cy + dy * s, s * 0.62, s * 0.12, s * 0.12) for dy in (-0.42, 0, 0.42))
    return f


def button(kind, state):
    w = h = 156
    cv = Canvas(w, h)
    colour = BUTTON_COLOURS[kind]
    cx, cy, line, st = button_base(cv, w, h, colour, state)
    s = 74
    if kind in ("up", "down", "left", "right"):
        ang = {"right": 0, "up": math.pi / 2, "left": math.pi, "down": -math.pi / 2}[kind]
        sdf = arrow_sdf(cx + math.cos(ang) * -4, cy + math.sin(ang) * -4, s * 0.95, ang)
    elif kind == "undo":
        sdf = curved_arrow_sdf(cx + 2, cy - 4, s * 0.42, False, math.radians(250), math.radians(-60))
    elif kind == "retry":
        sdf = curved_arrow_sdf(cx, cy, s * 0.42, True, math.radians(290), math.radians(110))
    elif kind == "hint":
        sdf = bulb_sdf(cx, cy + 4, s * 0.8)
    else:
        sdf = menu_sdf(cx, cy, s * 0.62)
    glyph(cv, sdf, line, st)
    if kind == "hint" and state != "disabled":
        for a in (math.pi / 2, math.pi / 2 + 0.75, math.pi / 2 - 0.75, math.pi / 2 + 1.5, math.pi / 2 - 1.5):
            r0, r1 = s * 0.5, s * 0.6
            cv.shape(lambda x, y, a=a: sd_segment(x, y, cx + r0 * math.cos(a), cy + 10 + r0 * math.sin(a),
                                                  cx + r1 * math.cos(a), cy + 10 + r1 * math.sin(a), 3.5),
                     (255, 255, 240, 0.9))
    return cv


def wide_button(state):
    w, h = 240, 120
    cv = Canvas(w, h)
    button_base(cv, w, h, BUTTON_COLOURS["wide"], state)
    return cv


def panel(w=900, h=560):
    """The card behind a panel's contents: cream, rounded, with a soft shadow and a
    warm border. Other cards use it at their own size, so their corners stay round."""
    cv = Canvas(w, h)
    rad = 64
    m = 14
    card = lambda x, y: sd_box(x, y, w / 2, h / 2 + 4, w / 2 - m, h / 2 - m - 4, rad)
    cv.shape(lambda x, y: sd_box(x, y, w / 2, h / 2 - 6, w / 2 - m, h / 2 - m - 4, rad) - 4,
             lambda x, y, d: (60, 30, 20, 0.22 * clamp(-d / 10)))
    cv.outlined(card, lambda x, y, d: mix((250, 236, 212), CREAM, clamp(y / h)), (196, 142, 96), 8)
    inner = lambda x, y: abs(sd_box(x, y, w / 2, h / 2 + 4, w / 2 - m - 22, h / 2 - m - 26, rad - 20)) - 2.5
    cv.shape(inner, (226, 196, 160, 0.9))
    return cv


def diamond_sdf(cx, cy, s):
    pts = [(cx - s * 0.5, cy + s * 0.18), (cx - s * 0.26, cy + s * 0.42), (cx + s * 0.26, cy + s * 0.42),
           (cx + s * 0.5, cy + s * 0.18), (cx, cy - s * 0.5)]
    return lambda x, y: sd_polygon(x, y, pts) - s * 0.03


def icon_diamond():
    w = h = 96
    cv = Canvas(w, h)
    cx, cy, s = 48, 46, 84
    base, light, dark, line = (84, 196, 246), (190, 240, 255), (40, 130, 210), (28, 86, 150)
    sdf = diamond_sdf(cx, cy, s)

    def fill(x, y, d):
        if y > cy + s * 0.18:  # the crown
            return light if abs(x - cx) < s * 0.13 else mix(light, base, 0.4)
        # the pavilion's facets, by which side of the keel lines a point lies
        k = (x - cx) / max(cy + s * 0.18 - y, 1e-3)
        if abs(k) < 0.28:
            return base
        return dark if k > 0 else mix(base, light, 0.3)
    cv.shape(lambda x, y: sdf(x, y + 3) - 1, (0, 0, 0, 0.18))
    cv.outlined(sdf, fill, line, 3.5)
    cv.shape(lambda x, y: sparkle(x, y, cx - s * 0.2, cy + s * 0.3, 10), (255, 255, 255))
    return cv


def icon_hint():
    w = h = 96
    cv = Canvas(w, h)
    sdf = bulb_sdf(48, 50, 62)
    cv.shape(lambda x, y: sdf(x, y + 3) - 1, (0, 0, 0, 0.18))
    cv.outlined(sdf, lambda x, y, d: (130, 130, 140) if y < 38 else mix((255, 214, 80), (255, 246, 190),
                clamp((y - 40) / 40)), (150, 100, 30), 3.5)
    cv.shape(lambda x, y: sd_arc(x, y, 48, 58, 14, 2.5, math.radians(100), math.radians(170)), (255, 255, 255, 0.9))
    return cv


def icon_retreat():
    w = h = 96
    cv = Canvas(w, h)
    sdf = curved_arrow_sdf(50, 44, 26, False, math.radians(250), math.radians(-60))
    cv.shape(lambda x, y: sdf(x, y + 3) - 1, (0, 0, 0, 0.18))
    cv.outlined(lambda x, y: sdf(x, y) - 1, (92, 172, 236), (30, 84, 150), 3.5)
    return cv


# ---------------------------------------------------------------- the level-select menu
#
# A tile is a 180-pixel cell: open levels sit on a cream socket (the available
# image) with the pressable green face inset 15 pixels; a locked level shows only
# a grey stone face with a padlock; a completed one adds a gold star badge on the
# face's top-right corner.

LEVEL_GREEN = (104, 190, 96)
LEVEL_STONE = (168, 170, 176)


def level_socket():
    w = h = 180
    cv = Canvas(w, h)
    cv.shape(lambda x, y: sd_box(x, y, 90, 86, 84, 84, 46) - 2, (60, 30, 20, 0.16))
    cv.outlined(lambda x, y: sd_box(x, y, 90, 90, 84, 84, 46),
                lambda x, y, d: mix((248, 230, 200), CREAM, clamp(y / h)), (214, 170, 120), 5)
    return cv


def level_tile(state):
    w = h = 150
    cv = Canvas(w, h)
    button_base(cv, w, h, LEVEL_GREEN, state)
    return cv


def padlock_sdf(cx, cy, s):
    def f(x, y):
        body = sd_box(x, y, cx, cy - s * 0.18, s * 0.42, s * 0.32, s * 0.1)
        shackle = sd_arc(x, y, cx, cy + s * 0.12, s * 0.26, s * 0.075, 0.0, math.pi)
        legs = min(sd_box(x, y, cx - s * 0.26, cy + s * 0.06, s * 0.075, s * 0.08),
                   sd_box(x, y, cx + s * 0.26, cy + s * 0.06, s * 0.075, s * 0.08))
        return min(body, shackle, legs)
    return f


def level_locked():
    w = h = 150
    cv = Canvas(w, h)
    cx, cy, line, st = button_base(cv, w, h, LEVEL_STONE, "normal")
    sdf = padlock_sdf(cx, cy, 78)
    glyph(cv, sdf, line, st)
    hole = lambda x, y: min(sd_circle(x, y, cx, cy - 78 * 0.14, 78 * 0.075),
                            sd_box(x, y, cx, cy - 78 * 0.26, 78 * 0.03, 78 * 0.09, 78 * 0.02))
    cv.shape(hole, darken(LEVEL_STONE, 0.45))
    return cv


def star_sdf(cx, cy, r_out, r_in):
    pts = []
    for k in range(10):
        a = math.pi / 2 + k * math.pi / 5
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return lambda x, y: sd_polygon(x, y, pts) - r_out * 0.06


def level_star():
    w = h = 80
    cv = Canvas(w, h)
    sdf = star_sdf(40, 39, 33, 15)
    gold, light, line = (255, 200, 60), (255, 238, 150), (190, 120, 30)
    cv.shape(lambda x, y: sdf(x, y + 3) - 1, (0, 0, 0, 0.2))
    cv.outlined(sdf, lambda x, y, d: mix(gold, light, clamp((y - 20) / 40)), line, 3.5)
    cv.shape(lambda x, y: sparkle(x, y, 34, 48, 7), (255, 255, 255, 0.9))
    return cv


def level_board():
    """The card the level tiles lie on: the panel's card at its own size."""
    return panel(1320, 560)


# ---------------------------------------------------------------- the list

SPRITES = {}


def cell(name, make):
    SPRITES[name] = (make, CELL_SIDECAR)


def ui(name, make):
    SPRITES[name] = (make, None)


cell("snake/head", lambda: head())
cell("snake/head_open", lambda: head("open"))
cell("snake/head_eat", lambda: head("wide"))
cell("snake/head_chew", lambda: head("chew", "happy", cheeks=True))
cell("snake/head_happy", lambda: head("closed", "happy"))
cell("snake/body_even", lambda: body_piece(SNAKE_EVEN))
cell("snake/body_odd", lambda: body_piece(SNAKE_ODD))
cell("snake/corner_even", lambda: corner_piece(SNAKE_EVEN))
cell("snake/corner_odd", lambda: corner_piece(SNAKE_ODD))
cell("snake/corner_even_half", lambda: corner_piece(SNAKE_EVEN, False))
cell("snake/corner_odd_half", lambda: corner_piece(SNAKE_ODD, False))
cell("snake/tail", tail)
cell("snake/tail_turn", tail_turn)

for mask in range(16):
    sides = tuple(bool(mask >> (3 - i) & 1) for i in range(4))
    cell(ground_name(*sides), lambda sides=sides: ground(*sides))
cell("level/ground_front", lambda: ground(True, False, False, False, front=True))
cell("level/food", food)
cell("level/box", crate)
cell("level/gate", gate)
cell("level/gate_open", gate_open)
cell("ui/guide_sign", guide_sign)

for kind in ("up", "down", "left", "right", "undo", "hint", "retry", "menu"):
    for state in ("normal", "pressed", "disabled"):
        suffix = "" if state == "normal" else "_" + state
        ui("ui/button_" + kind + suffix, lambda kind=kind, state=state: button(kind, state))
for state in ("normal", "pressed", "disabled"):
    ui("ui/button_wide" + ("" if state == "normal" else "_" + state), lambda state=state: wide_button(state))
ui("ui/panel", panel)
ui("ui/icon_diamond", icon_diamond)
ui("ui/icon_hint", icon_hint)
ui("ui/icon_retreat", icon_retreat)
ui("ui/level_socket", level_socket)
for state in ("normal", "pressed", "disabled"):
    ui("ui/level_tile" + ("" if state == "normal" else "_" + state), lambda state=state: level_tile(state))
ui("ui/level_locked", level_locked)
ui("ui/level_star", level_star)
ui("ui/level_board", level_board)


# ---------------------------------------------------------------- skins
#
# A skin is a look the player buys with diamonds; the skins view and the skin
# display show each as a little coiled snake in the skin's colours. Skin 0 is the
# snake of the levels.

SKIN_PALETTES = [
    # (even, odd, line)
    (SNAKE_EVEN, SNAKE_ODD, SNAKE_LINE),
    ((112, 178, 240), (76, 140, 220), (30, 66, 130)),
    ((252, 170, 84), (236, 128, 56), (136, 64, 30)),
    ((196, 150, 240), (158, 110, 220), (80, 44, 130)),
]
SKIN_W, SKIN_H = 240, 160


def skin_path():
    """The coil's centre line: a gentle wave from the tail (left) to the head (right)."""
    pts = []
    for k in range(25):
        t = k / 24
        x = 34 + t * 150
        y = 72 + 26 * math.sin(t * 2.4 * math.pi + 0.4) * (0.45 + 0.55 * t)
        pts.append((x, y))
    return pts


def skin_preview(palette, locked=False):
    even, odd, line = palette
    cv = Canvas(SKIN_W, SKIN_H)
    pts = skin_path()
    hx, hy = pts[-1][0] + 14, pts[-1][1] + 4

    def body(x, y):
        d = 1e9
        for k in range(len(pts) - 1):
            r = 8 + 13 * (k / (len(pts) - 1)) ** 0.6  # thin at the tail
            d = min(d, sd_segment(x, y, pts[k][0], pts[k][1], pts[k + 1][0], pts[k + 1][1], r))
        return smin(d, sd_circle(x, y, hx, hy, 27), 10)

    if locked:
        grey, dark = (196, 190, 184), (150, 144, 138)
        cv.shape(lambda x, y: body(x, y - 4), (0, 0, 0, 0.12))
        cv.outlined(body, grey, dark, 4.0)
        # A padlock over the coil's middle.
        cx, cy = SKIN_W / 2, 70
        cv.shape(lambda x, y: sd_arc(x, y, cx, cy + 14, 18, 5.5, 0.0, math.pi), INK)
        cv.outlined(lambda x, y: sd_box(x, y, cx, cy - 6, 28, 22, 7), (250, 206, 92), INK, 4.0)
        cv.shape(lambda x, y: min(sd_circle(x, y, cx, cy - 2, 6), sd_box(x, y, cx, cy - 12, 2.5, 9)), INK)
        return cv

    def fill(x, y, d):
        # Bands across the coil alternate the skin's two colours, as the segments do in play.
        c = even if int((x - 20) // 22) % 2 == 0 else odd
        inside = clamp(-d / 14)
        c = mix(darken(c, 0.12), c, inside)
        return mix(c, SNAKE_BELLY, 0.22 * smoothstep(0.5, 1.0, inside))
    cv.shape(lambda x, y: body(x, y + 5) - 1, (0, 0, 0, 0.16))
    cv.outlined(body, fill, line, 4.0)
    # The face looks ahead: two eyes and a blush, as the head in play.
    for ex, ey in ((hx + 2, hy + 11), (hx + 12, hy - 3)):
        cv.outlined(lambda x, y, ex=ex, ey=ey: sd_circle(x, y, ex, ey, 8.5), EYE_WHITE, line, 2.0)
        cv.shape(lambda x, y, ex=ex, ey=ey: sd_circle(x, y, ex + 2.5, ey, 4.8), EYE_DARK)
        cv.shape(lambda x, y, ex=ex, ey=ey: sd_circle(x, y, ex + 1.5, ey + 2, 1.7), (255, 255, 255))
    cv.shape(lambda x, y: sd_circle(x, y, hx + 4, hy - 15, 5), BLUSH, alpha=0.85)
    cv.shape(lambda x, y: sd_arc(x, y, hx + 14, hy - 12, 7, 1.6, -2.4, -0.6), line)
    return cv


def skin_tile():
    """The card under each skin of the skins view."""
    w = h = 260
    cv = Canvas(w, h)
    card = lambda x, y: sd_box(x, y, w / 2, h / 2 + 3, w / 2 - 10, h / 2 - 13, 34)
    cv.shape(lambda x, y: sd_box(x, y, w / 2, h / 2 - 5, w / 2 - 10, h / 2 - 13, 34) - 3, (60, 30, 20, 0.18))
    cv.outlined(card, lambda x, y, d: mix((246, 228, 200), (255, 250, 238), clamp(y / h)), (206, 158, 112), 5)
    return cv


def skin_frame():
    """The ring round the chosen skin's card: gold, with a sparkle at a corner."""
    w = h = 276
    cv = Canvas(w, h)
    ring = lambda x, y: abs(sd_box(x, y, w / 2, h / 2, w / 2 - 12, h / 2 - 12, 40)) - 6
    cv.shape(lambda x, y: ring(x, y) - 4, (255, 214, 90, 0.35))
    cv.outlined(ring, lambda x, y, d: mix((240, 170, 40), (255, 232, 130), clamp(y / h)), (170, 104, 24), 2.5)
    cv.outlined(lambda x, y: sparkle(x, y, w - 30, h - 30, 22), (255, 255, 235), (200, 130, 30), 2.0)
    return cv


for n, pal in enumerate(SKIN_PALETTES):
    ui("ui/skin_%d" % n, lambda pal=pal: skin_preview(pal))
ui("ui/skin_locked", lambda: skin_preview(SKIN_PALETTES[0], locked=True))
ui("ui/skin_tile", skin_tile)
ui("ui/skin_frame", skin_frame)


# ---------------------------------------------------------------- the snake in a skin's colours
#
# A bought skin dresses the snake in play as its preview shows it: the snake's own
# drawings, run with the skin's palette in place of the green one, under
# skins/<n>/ with the same names as in snake/. Skin 0 is snake/ itself.


def in_palette(palette, make):
    def run():
        global SNAKE_EVEN, SNAKE_ODD, SNAKE_LINE, HEAD_BASE
        saved = SNAKE_EVEN, SNAKE_ODD, SNAKE_LINE, HEAD_BASE
        even, odd, line = palette
        # The green head sits a quarter of the way from the even band to the odd one.
        SNAKE_EVEN, SNAKE_ODD, SNAKE_LINE, HEAD_BASE = even, odd, line, mix(even, odd, 0.25)
        try:
            return make()
        finally:
            SNAKE_EVEN, SNAKE_ODD, SNAKE_LINE, HEAD_BASE = saved
    return run


SNAKE_PARTS = [name for name in SPRITES if name.startswith("snake/")]
for n, pal in enumerate(SKIN_PALETTES[1:], start=1):
    for name in SNAKE_PARTS:
        cell("skins/%d/%s" % (n, name[len("snake/"):]), in_palette(pal, SPRITES[name][0]))


# ---------------------------------------------------------------- masks
#
# Shapes for sprite masks: only their opaque pixels count, so they are flat white.
# Registered after the skins so that no skin copies them.

def head_mask():
    """The head's face, where no other snake piece may draw over the head: from just
    past where the segment behind reaches into the head's cell (G + E) to a little
    past the front edge of the cell ahead's pieces (1 + G), the band's width. A new
    segment made on the head's cell, or a corner piece made where the head turns,
    thus never hides the eyes or the mouth; the new segment's front end (1 + G + E)
    is hidden too once the head has made its first advance of the step. A piece of
    the snake in the cell ahead loses no more than half its outline's width."""
    cv = cell_canvas()
    x0, x1 = G + E + 0.01, 1 + G + 0.04
    cv.shape(lambda x, y: sd_box(x, y, (x0 + x1) / 2, 0.5, (x1 - x0) / 2, T / 2 + 0.02), (255, 255, 255),
             (x0 - 0.05, 0.0, x1 + 0.05, 1.0))
    return cv


def gate_mask():
    """Where the gate swallows, for a snake coming in from the left (the gate turns it
    to the way the head comes in): the gate's whole disc, and ahead of it the band of
    a piece that has reached the gate's middle, whose front end (1 + G + E past its
    back) would otherwise stick out beyond the ring. A piece going in is hidden where
    it is over the gate, so it is seen going into the ring rather than across it."""
    cv = Canvas(2 * CELL_PX, 2 * CELL_PX, CELL_PX, -0.5, -0.5)
    x1 = 0.5 + 0.5 + G + E + 0.04

    def d(x, y):
        disc = sd_circle(x, y, 0.5, 0.5, 0.47)
        band = sd_box(x, y, (0.5 + x1) / 2, 0.5, (x1 - 0.5) / 2, T / 2 + 0.04)
        return min(disc, band)
    cv.shape(d, (255, 255, 255), (-0.05, -0.05, x1 + 0.05, 1.05))
    return cv


def corner_trim():
    """Past the outer side of a bend cell, across from the way in: a segment gliding
    into the bend still faces the way in until it arrives, and its front end (to
    1 + G + E) would stick out there beyond the corner square. Shown only during
    that glide, so a piece in the next cell loses its edge for those frames only."""
    cv = cell_canvas()
    x0, x1 = 1 - G + 0.005, 1 + G + E + 0.03
    cv.shape(lambda x, y: sd_box(x, y, (x0 + x1) / 2, 0.5, (x1 - x0) / 2, T / 2 + 0.03), (255, 255, 255),
             (x0 - 0.05, 0.0, x1 + 0.05, 1.0))
    return cv


cell("masks/head", head_mask)
cell("masks/corner_trim", corner_trim)
cell("masks/gate", gate_mask)


def render(name):
    make, sidecar = SPRITES[name]
    cv = make()
    return name, cv.w, cv.h, cv.rgba_bytes(), sidecar


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "sprites")
    prefixes = sys.argv[2:]
    names = [n for n in SPRITES if not prefixes or any(n.startswith(p) for p in prefixes)]
    with Pool() as pool:
        for name, w, h, rgba, sidecar in pool.imap_unordered(render, names):
            write_png(os.path.join(out, name + ".png"), w, h, rgba)
            side = os.path.join(out, name + ".json")
            if sidecar:
                with open(side, "w") as f:
                    f.write('{"pixelsPerUnit": %s, "pivot": [0.5, 0.5]}\n' % sidecar["pixelsPerUnit"])
            elif os.path.exists(side):
                os.remove(side)


if __name__ == "__main__":
    main()
