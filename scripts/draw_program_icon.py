#!/usr/bin/env python3
"""Draws the program's icon: folders above compact discs.

Writes app/appicon/dravent-<n>.png (16, 32, 48, 256 pixels) for the desktop
and the window, and app/dravent.ico for the Windows program file: 16, 32 and
48 pixels each in 16 colours, 256 colours and 32-bit colour with alpha, and
256 pixels as PNG. Run from anywhere: python3 scripts/draw_program_icon.py
"""

import os

from iconlib import (Canvas, conic, ellipse, hole, ico, ico_bitmap, linear,
                     outline, png_rgba, polygon, union)

HERE = os.path.dirname(os.path.abspath(__file__))
APP = os.path.join(HERE, '..', 'app')

FRONT = [(0, '#ffe88a'), (1, '#eeaa1c')]
BACK = [(0, '#f3c255'), (1, '#c9880f')]
FOLDER_LINE = '#7a530b'
DISC_LINE = '#55606e'
SHEEN = [(0.00, '#dde2ea'), (0.07, '#fbfcff'), (0.15, '#c4cedc'),
         (0.28, '#e4d6f0'), (0.40, '#fdf4d6'), (0.50, '#dde2ea'),
         (0.57, '#fbfcff'), (0.65, '#c4cedc'), (0.78, '#d2ecf0'),
         (0.90, '#f8e4d4'), (1.00, '#dde2ea')]


def folder(c, x0, y0, x1, y1, line, panel_back, panel_front, grid=None):
    """A folder seen from the front, its front panel tipped forward.

    grid, for small sizes, sets (tab height, tab width, front panel top,
    lean) on the pixel grid so that the edges stay sharp."""
    height, width = y1 - y0, x1 - x0
    tab, tab_width, lean = height * 0.14, width * 0.34, width * 0.06
    top = y0 + height * 0.36
    if grid:
        tab, tab_width, top, lean = grid
    back = polygon((x0, y0), (x0 + tab_width, y0),
                   (x0 + tab_width + tab, y0 + tab), (x1, y0 + tab),
                   (x1, y1), (x0, y1))
    c.draw(back, linear(0, y0, 0, y1, panel_back), FOLDER_LINE, line)
    front = polygon((x0 + 2 * lean, top), (x1 + lean, top), (x1, y1),
                    (x0, y1))
    c.draw(front, linear(0, top, 0, y1, panel_front), FOLDER_LINE, line)


def disc(c, cx, cy, r, line, hub_line=True):
    """A compact disc with its clear hub and centre hole."""
    body = union(ellipse(cx, cy, r, steps=120),
                 hole(ellipse(cx, cy, r * 0.15, steps=48)))
    c.fill(body, conic(cx, cy, SHEEN, start=-0.6))
    c.fill(union(ellipse(cx, cy, r * 0.36, steps=72),
                 hole(ellipse(cx, cy, r * 0.15, steps=48))),
           (0.96, 0.97, 0.98, 0.9))
    if hub_line:
        c.fill(outline(ellipse(cx, cy, r * 0.36, steps=72), line * 0.6),
               '#98a2b0')
    c.fill(outline(body, line), DISC_LINE)


def large(size):
    """The picture on a 256-unit grid, for 32 pixels and up."""
    c = Canvas(size, design=256, rows=16 if size < 100 else 4)
    line = 256.0 / size if size < 100 else 3.0
    folder(c, 60, 12, 236, 128, line, BACK, BACK)
    folder(c, 20, 36, 200, 156, line, BACK, FRONT)
    disc(c, 178, 174, 64, line)
    disc(c, 92, 184, 68, line)
    return c


def small():
    """The picture drawn pixel by pixel for 16 x 16."""
    c = Canvas(16)
    folder(c, 0.5, 1.5, 14.5, 10.5, 1.0, BACK, FRONT, grid=(2, 5, 5.5, 0.5))
    disc(c, 10.5, 11.5, 4.0, 1.0, hub_line=False)
    return c


def main():
    pictures = {16: small()}
    for size in (32, 48, 256):
        pictures[size] = large(size)
    pixels = {size: canvas.rgba() for size, canvas in pictures.items()}
    folder_out = os.path.join(APP, 'appicon')
    os.makedirs(folder_out, exist_ok=True)
    pngs = {}
    for size in (16, 32, 48, 256):
        pngs[size] = png_rgba(size, pixels[size])
        with open(os.path.join(folder_out, 'dravent-%d.png' % size), 'wb') as f:
            f.write(pngs[size])
    images = [(size, depth, ico_bitmap(size, pixels[size], depth))
              for depth in (4, 8, 32) for size in (16, 32, 48)]
    images.append((256, 32, pngs[256]))
    with open(os.path.join(APP, 'dravent.ico'), 'wb') as f:
        f.write(ico(images))


if __name__ == '__main__':
    main()
