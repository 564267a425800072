#!/usr/bin/env python3
"""Writes the placeholder sprites of assets/sprites: flat shapes, 60 x 60 pixels,
which at the default 100 pixels per unit fill one 0.6-unit grid cell.

Standard library only (zlib for the PNG chunks), so it runs anywhere:
    python3 tools/make_sprites.py [assets/sprites]
The PNGs are committed; rerun this only to change them.
"""
import os
import struct
import sys
import zlib

SIZE = 60


def png(path, pixels):
    """pixels: SIZE rows (top first) of SIZE (r, g, b, a) tuples."""
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def image(shade):
    """shade(x, y) gives the colour of a pixel; x right and y up from the bottom left, 0..1."""
    return [[shade((x + 0.5) / SIZE, 1 - (y + 0.5) / SIZE) for x in range(SIZE)] for y in range(SIZE)]


CLEAR = (0, 0, 0, 0)


def square(fill, border, inset=0.0, width=0.08):
    def shade(x, y):
        d = min(x, y, 1 - x, 1 - y) - inset
        if d < 0:
            return CLEAR
        return border if d < width else fill
    return shade


def disc(fill, radius, cx=0.5, cy=0.5):
    return lambda x, y: fill if (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 else CLEAR


def over(*shades):
    def shade(x, y):
        for s in shades:
            c = s(x, y)
            if c[3]:
                return c
        return CLEAR
    return shade


def head(mouth_open):
    # Faces right (+x), the way a piece with rotation 0 faces.
    eye = disc((20, 20, 20, 255), 0.07, 0.62, 0.7)
    def mouth(x, y):
        if mouth_open and x > 0.7 and abs(y - 0.35) < (x - 0.7) * 0.8:
            return (120, 20, 20, 255)
        return CLEAR
    return over(mouth, eye, square((70, 170, 60, 255), (40, 110, 35, 255), 0.04))


def bend(fill, border, sweep):
    # A quarter ring from the cell's left edge round to its top edge: the bend of a snake
    # coming from the left and turning up; sweep 0..1 shows part of the turn.
    import math
    def shade(x, y):
        r = math.hypot(x, y - 1)
        a = math.atan2(1 - y, x)  # 0 along the top edge, pi/2 down the left edge
        if not 0.04 <= r <= 0.96 or a > math.pi / 2 * sweep + 1e-9 and sweep < 1:
            return CLEAR
        return border if r < 0.12 or r > 0.88 else fill
    return shade


SPRITES = {
    "level/ground": square((120, 85, 50, 255), (80, 55, 30, 255)),
    # A block's front sprite draws over the snake (the blocks' front band): only a
    # grass edge along the top, the rest clear, so it never hides a piece beside it.
    "level/ground_front": lambda x, y: (90, 160, 60, 255) if y > 0.86 else CLEAR,
    "level/food": over(disc((220, 40, 40, 255), 0.3), square(CLEAR, CLEAR)),
    "level/box": square((200, 150, 70, 255), (120, 80, 30, 255), 0.03, 0.12),
    "level/gate": over(disc((30, 10, 60, 255), 0.22), disc((120, 60, 200, 255), 0.45)),
    # The gate's opening marker: a chevron pointing up, the way it reads unturned.
    "level/gate_open": lambda x, y: (240, 220, 255, 230) if 0.2 < y < 0.8 and abs(x - 0.5) < (0.8 - y) * 0.6
                       and abs(x - 0.5) > (0.55 - y) * 0.6 else CLEAR,
    "snake/head": head(False),
    "snake/head_open": head(True),
    "snake/head_eat": over(disc((250, 250, 250, 255), 0.12, 0.8, 0.4), head(True)),
    "snake/body_odd": square((90, 190, 80, 255), (40, 110, 35, 255), 0.04),
    "snake/body_even": square((150, 215, 90, 255), (40, 110, 35, 255), 0.04),
    "snake/tail": over(disc((150, 215, 90, 255), 0.3, 0.62, 0.5), square((0, 0, 0, 0), (0, 0, 0, 0))),
    "snake/tail_turn": over(disc((220, 235, 120, 255), 0.3, 0.62, 0.5)),
    "snake/corner_odd": bend((90, 190, 80, 255), (40, 110, 35, 255), 1),
    "snake/corner_odd_half": bend((90, 190, 80, 255), (40, 110, 35, 255), 0.5),
    "snake/corner_even": bend((150, 215, 90, 255), (40, 110, 35, 255), 1),
    "snake/corner_even_half": bend((150, 215, 90, 255), (40, 110, 35, 255), 0.5),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "sprites")
    for name, shade in SPRITES.items():
        png(os.path.join(out, name + ".png"), image(shade))


if __name__ == "__main__":
    main()
