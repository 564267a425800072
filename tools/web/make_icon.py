#!/usr/bin/env python3
"""Draws the browser build's app icons (web/icon-192.png, web/icon-512.png): the
snake's head, as tools/make_sprites.py draws it, on a rounded square of sky.

    python3 tools/web/make_icon.py [web]

The PNGs are committed; rerun this only to change them."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import make_sprites as ms  # noqa: E402

SKY = (206, 236, 246)
SKY_LINE = (120, 190, 214)


def icon(size):
    # The head's design unit square, with room around it for the tile's edge.
    cv = ms.Canvas(size, size, size / 1.3, -0.15, -0.15)
    tile = lambda x, y: ms.sd_box(x, y, 0.5, 0.5, 0.62, 0.62, 0.2)  # noqa: E731
    cv.outlined(tile, SKY, SKY_LINE, 0.03)
    drawn = ms.cell_canvas
    ms.cell_canvas = lambda: cv
    try:
        ms.head(cheeks=True)
    finally:
        ms.cell_canvas = drawn
    return cv


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "web"
    for size in (192, 512):
        cv = icon(size)
        ms.write_png(os.path.join(out, "icon-%d.png" % size), size, size, cv.rgba_bytes())


if __name__ == "__main__":
    main()
