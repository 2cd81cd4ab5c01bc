#!/usr/bin/env python3
"""Draws the nine 16 x 16 icons of app/icons/.

Run from anywhere: python3 scripts/draw_icons.py. Shapes are laid out in
pixels; borders are one pixel wide and centred on half-pixel lines so that
they stay sharp.
"""

import math
import os

from iconlib import (Canvas, arc_points, colour, ellipse, hole, linear,
                     outline, png_palette, png_rgba, polygon, radial, rect,
                     rotate, stroke, union)

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = os.path.join(HERE, '..', 'app', 'icons')

FOLDER_LINE = '#7d5a10'


def folder_back(c):
    shape = polygon((1.5, 2.5), (5.5, 2.5), (7.5, 4.5), (14.5, 4.5),
                    (14.5, 13.5), (1.5, 13.5))
    c.draw(shape, linear(0, 2, 0, 14, [(0, '#e9b53a'), (1, '#c4860f')]),
           FOLDER_LINE)


def folder_front(c):
    shape = polygon((3.5, 7.5), (15.5, 7.5), (14.5, 13.5), (1.5, 13.5))
    c.draw(shape, linear(0, 7, 0, 14, [(0, '#ffe88a'), (1, '#f0b020')]),
           FOLDER_LINE)
    c.fill(rect(4, 8, 14.8, 9), colour('#fff6c8', 0.8))


def music_notes(c, stem1, stem2, foot, height, paint, halo=None):
    """Two beamed eighth notes; stems are one pixel wide at columns stem1 and
    stem2, the left note's head lies with its bottom at foot."""
    heads = union(
        rotate(ellipse(stem1 - 0.55, foot - 1.25, 1.75, 1.2), -25,
               stem1 - 0.55, foot - 1.25),
        rotate(ellipse(stem2 - 0.55, foot - 2.25, 1.75, 1.2), -25,
               stem2 - 0.55, foot - 2.25))
    top1, top2 = foot - height, foot - height - 1
    body = union(heads,
                 rect(stem1, top1, stem1 + 1, foot - 1.4),
                 rect(stem2, top2, stem2 + 1, foot - 2.4),
                 polygon((stem1, top1), (stem2 + 1, top2),
                         (stem2 + 1, top2 + 2), (stem1, top1 + 2)))
    if halo:
        c.fill(outline(body, 1.4), halo)
    c.fill(body, paint)


def addfiles():
    c = Canvas(16)
    folder_back(c)
    paper = rect(3.5, 1.5, 12.5, 11.5)
    c.draw(paper, linear(0, 1, 0, 11, [(0, '#ffffff'), (1, '#e6e9ee')]),
           '#8a8f98')
    for y in (3.5, 5.5):
        c.fill(rect(5, y - 0.5, 11, y + 0.5), '#a9b8cc')
    folder_front(c)
    return c


def editdelete():
    c = Canvas(16)
    bars = union(stroke([(3.5, 3.5), (12.5, 12.5)], 4.2),
                 stroke([(12.5, 3.5), (3.5, 12.5)], 4.2))
    inner = union(stroke([(3.5, 3.5), (12.5, 12.5)], 2.4),
                  stroke([(12.5, 3.5), (3.5, 12.5)], 2.4))
    c.fill(bars, '#8e0c06')
    c.fill(inner, linear(3, 3, 13, 13, [(0, '#ff7a66'), (0.5, '#e52a18'),
                                        (1, '#b80f08')]))
    return c


def gear():
    c = Canvas(16)
    teeth, cx, cy = 8, 8.0, 8.0
    tip, root = 7.0, 5.3
    points = []
    for k in range(teeth):
        a = 2 * math.pi * k / teeth + math.pi / teeth
        pitch = 2 * math.pi / teeth
        for angle, radius in ((a - 0.30 * pitch, root), (a - 0.17 * pitch, tip),
                              (a + 0.17 * pitch, tip), (a + 0.30 * pitch, root)):
            points.append((cx + radius * math.cos(angle),
                           cy + radius * math.sin(angle)))
        points += arc_points(cx, cy, root, a + 0.30 * pitch,
                             a + 0.70 * pitch, 4)[1:-1]
    wheel = polygon(*points)
    axle = ellipse(cx, cy, 2.2)
    c.draw(union(wheel, hole(axle)),
           linear(2, 1, 14, 15, [(0, '#d2deee'), (0.55, '#8ea3c0'),
                                 (1, '#5d7394')]), '#34465f')
    c.fill(outline(ellipse(cx, cy, 3.6), 0.8), colour('#eef3fa', 0.55))
    return c


def bulb(glass, line, filament):
    """A light bulb: glass colours from the centre outwards, border colour."""
    c = Canvas(16)
    cx, cy, r = 8.0, 6.0, 5.0
    side = 0.78
    points = arc_points(cx, cy, r, math.pi / 2 - side,
                        -math.pi * 1.5 + side, 40)
    points += [(6.0, 11.5), (10.0, 11.5)]
    c.draw(polygon(*points), radial(6.6, 4.6, 7.2, glass), line)
    c.fill(stroke([(6.2, 10), (6.6, 7.2), (8, 8.4), (9.4, 7.2), (9.8, 10)],
                  0.75), filament)
    c.fill(rotate(ellipse(5.9, 4.2, 1.1, 1.8), 35, 5.9, 4.2),
           colour('#ffffff', 0.85))
    c.draw(rect(5.5, 11.5, 10.5, 14.5),
           linear(5, 0, 11, 0, [(0, '#8c8c8c'), (0.35, '#ececec'),
                                (1, '#7a7a7a')]), '#474747')
    c.fill(rect(6, 13, 10, 14), colour('#5e5e5e', 0.7))
    c.fill(rect(7, 15, 9, 16), '#3a3a3a')
    return c


def stopme():
    return bulb([(0, '#ffffff'), (0.55, '#d6d6d6'), (1, '#8d8d8d')],
                '#5a5a5a', colour('#6a6a6a', 0.8))


def lognormal():
    return bulb([(0, '#fffde2'), (0.5, '#ffe44e'), (1, '#e2a200')],
                '#93670a', colour('#d27a00', 0.8))


def logerror():
    return bulb([(0, '#ffe0d8'), (0.5, '#ff5c46'), (1, '#c2140a')],
                '#780a04', colour('#8a0600', 0.7))


def cube(c, x, y, s, d, front, top, side, line):
    """A toy block seen from the front right, front face at (x, y)."""
    c.draw(polygon((x + s, y), (x + s + d, y - d), (x + s + d, y + s - d),
                   (x + s, y + s)), side, line)
    c.draw(polygon((x, y), (x + d, y - d), (x + s + d, y - d), (x + s, y)),
           top, line)
    c.draw(rect(x, y, x + s, y + s), front, line)
    c.fill(rect(x + 0.5, y + 0.5, x + s - 0.5, y + 1.5), colour('#ffffff', 0.35))


BLUE = ('#3b7ddb', '#8cbcf5', '#265ca8', '#163a6e')
ORANGE = ('#f7962a', '#ffc978', '#c96d0e', '#773f05')


def block():
    c = Canvas(16)
    cube(c, 1.5, 9.5, 5, 2, *BLUE)
    cube(c, 7.5, 9.5, 5, 2, *ORANGE)
    cube(c, 4.5, 3.5, 5, 2, *BLUE)
    return c


def folder_sound():
    c = Canvas(16)
    folder_back(c)
    folder_front(c)
    music_notes(c, 9, 13, 15.2, 7.2, '#1d3c8c', colour('#ffffff', 0.9))
    return c


def sound():
    c = Canvas(16)
    page = polygon((2.5, 0.5), (9.5, 0.5), (13.5, 4.5), (13.5, 15.5),
                   (2.5, 15.5))
    c.draw(page, linear(0, 0, 0, 16, [(0, '#ffffff'), (1, '#dfe4eb')]),
           '#79818e')
    c.draw(polygon((9.5, 0.5), (9.5, 4.5), (13.5, 4.5)), '#d3d9e2', '#79818e')
    music_notes(c, 7, 11, 14, 8, '#2450b4')
    return c


def main():
    for name in ('addfiles', 'editdelete', 'gear', 'stopme', 'block',
                 'lognormal', 'logerror', 'folder_sound'):
        canvas = globals()[name]()
        with open(os.path.join(ICONS, name + '.png'), 'wb') as f:
            f.write(png_rgba(16, canvas.rgba()))
    with open(os.path.join(ICONS, 'sound.png'), 'wb') as f:
        f.write(png_palette(16, sound().rgba()))


if __name__ == '__main__':
    main()
