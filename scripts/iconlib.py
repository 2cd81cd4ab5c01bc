"""Vector drawing and PNG/ICO writing with the standard library only.

A shape is a list of closed contours, each a list of (x, y) points in the
caller's design units. Solid contours run one way and holes the other (the
helpers below see to it), and overlapping solids add up, so a shape may be
built simply by listing contours. A Canvas scales shapes to its pixel size,
covers each pixel exactly along x and with several sample rows along y, and
blends the paint over what is already drawn.
"""

import math
import struct
import zlib


# ---------------------------------------------------------------- colours

def colour(text, alpha=None):
    """'#rrggbb' or '#rrggbbaa' as an (r, g, b, a) tuple of 0..1 floats."""
    text = text.lstrip('#')
    values = [int(text[i:i + 2], 16) / 255.0 for i in range(0, len(text), 2)]
    if len(values) == 3:
        values.append(1.0)
    if alpha is not None:
        values[3] = alpha
    return tuple(values)


def _mix(stops, t):
    t = min(1.0, max(0.0, t))
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            f = 0.0 if t1 == t0 else (t - t0) / (t1 - t0)
            return tuple(a + (b - a) * f for a, b in zip(c0, c1))
    return stops[-1][1]


def _stops(stops):
    return [(t, colour(c) if isinstance(c, str) else c) for t, c in stops]


def linear(x0, y0, x1, y1, stops):
    """Paint that changes along the line from (x0, y0) to (x1, y1)."""
    stops = _stops(stops)
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    return lambda x, y: _mix(stops, ((x - x0) * dx + (y - y0) * dy) / length2)


def radial(cx, cy, radius, stops):
    """Paint that changes with the distance from (cx, cy)."""
    stops = _stops(stops)
    return lambda x, y: _mix(stops, math.hypot(x - cx, y - cy) / radius)


def conic(cx, cy, stops, start=0.0):
    """Paint that changes with the angle around (cx, cy); stops wrap round."""
    stops = _stops(stops)

    def paint(x, y):
        turn = (math.atan2(y - cy, x - cx) - start) / (2 * math.pi)
        return _mix(stops, turn - math.floor(turn))
    return paint


# ----------------------------------------------------------------- shapes

def _area(contour):
    return sum(x0 * y1 - x1 * y0
               for (x0, y0), (x1, y1) in zip(contour, contour[1:] + contour[:1]))


def _solid(contour):
    contour = list(contour)
    return contour if _area(contour) >= 0 else contour[::-1]


def polygon(*points):
    return [_solid(points)]


def rect(x0, y0, x1, y1):
    return polygon((x0, y0), (x1, y0), (x1, y1), (x0, y1))


def ellipse(cx, cy, rx, ry=None, steps=72):
    ry = rx if ry is None else ry
    return [_solid([(cx + rx * math.cos(2 * math.pi * i / steps),
                     cy + ry * math.sin(2 * math.pi * i / steps))
                    for i in range(steps)])]


def arc_points(cx, cy, r, start, end, steps=24):
    """Points on a circle from angle start to end (radians, y pointing down)."""
    return [(cx + r * math.cos(start + (end - start) * i / steps),
             cy + r * math.sin(start + (end - start) * i / steps))
            for i in range(steps + 1)]


def rounded_rect(x0, y0, x1, y1, r, steps=6):
    points = []
    for cx, cy, a in ((x1 - r, y0 + r, -math.pi / 2), (x1 - r, y1 - r, 0.0),
                      (x0 + r, y1 - r, math.pi / 2), (x0 + r, y0 + r, math.pi)):
        points += arc_points(cx, cy, r, a, a + math.pi / 2, steps)
    return [_solid(points)]


def hole(shape):
    """The same outline as a hole, to be listed with the shape it cuts."""
    return [_solid(c)[::-1] for c in shape]


def union(*shapes):
    return [c for s in shapes for c in s]


def transform(shape, matrix):
    a, b, c, d, e, f = matrix
    return [[(a * x + c * y + e, b * x + d * y + f) for x, y in contour]
            for contour in shape]


def rotate(shape, degrees, cx, cy):
    r = math.radians(degrees)
    cos, sin = math.cos(r), math.sin(r)
    return transform(shape, (cos, sin, -sin, cos,
                             cx - cos * cx + sin * cy, cy - sin * cx - cos * cy))


def translate(shape, dx, dy):
    return transform(shape, (1, 0, 0, 1, dx, dy))


def stroke(points, width, closed=False, steps=16):
    """A line of the given width along the points, with round joins and ends."""
    r = width / 2.0
    points = list(points)
    contours = []
    pairs = list(zip(points, points[1:]))
    if closed:
        pairs.append((points[-1], points[0]))
    for (x0, y0), (x1, y1) in pairs:
        length = math.hypot(x1 - x0, y1 - y0)
        if length == 0:
            continue
        nx, ny = -(y1 - y0) / length * r, (x1 - x0) / length * r
        contours += polygon((x0 + nx, y0 + ny), (x1 + nx, y1 + ny),
                            (x1 - nx, y1 - ny), (x0 - nx, y0 - ny))
    for x, y in points:
        contours += ellipse(x, y, r, r, steps)
    return contours


def outline(shape, width):
    """Every contour of a shape stroked, for drawing its border."""
    return [c for contour in shape for c in stroke(contour, width, closed=True)]


# ----------------------------------------------------------------- canvas

def _coverage(contours, width, height, rows):
    """Fraction of every pixel inside the contours, as {index: fraction}."""
    edges = []
    for contour in contours:
        for (x0, y0), (x1, y1) in zip(contour, contour[1:] + contour[:1]):
            if y0 == y1:
                continue
            winding = 1 if y1 > y0 else -1
            if y0 > y1:
                x0, y0, x1, y1 = x1, y1, x0, y0
            edges.append((y0, y1, x0, (x1 - x0) / (y1 - y0), winding))
    if not edges:
        return {}
    top = max(0, int(math.floor(min(e[0] for e in edges))))
    bottom = min(height, int(math.ceil(max(e[1] for e in edges))))
    result = {}
    for py in range(top, bottom):
        row = [0.0] * (width + 1)
        for sample in range(rows):
            sy = py + (sample + 0.5) / rows
            crossings = sorted((x0 + (sy - y0) * slope, winding)
                               for y0, y1, x0, slope, winding in edges
                               if y0 <= sy < y1)
            inside, start = 0, 0.0
            for x, winding in crossings:
                if inside == 0:
                    start = x
                inside += winding
                if inside == 0:
                    _add_span(row, start, x, width)
        for px in range(width):
            if row[px] > 0:
                result[py * width + px] = min(1.0, row[px] / rows)
    return result


def _add_span(row, a, b, width):
    a, b = max(0.0, a), min(float(width), b)
    if b <= a:
        return
    ia, ib = int(a), int(b)
    if ia == ib:
        row[ia] += b - a
        return
    row[ia] += ia + 1 - a
    for i in range(ia + 1, ib):
        row[i] += 1.0
    if ib < width:
        row[ib] += b - ib


class Canvas:
    """A square picture of premultiplied RGBA floats."""

    def __init__(self, size, design=16.0, rows=16):
        self.size = size
        self.scale = size / float(design)
        self.rows = rows
        self.pixels = [(0.0, 0.0, 0.0, 0.0)] * (size * size)

    def fill(self, shape, paint, opacity=1.0):
        """Paint a shape: a colour tuple, a '#rrggbb' text or a function of
        design coordinates (x, y) returning a colour tuple."""
        if isinstance(paint, str):
            paint = colour(paint)
        s = self.scale
        contours = [[(x * s, y * s) for x, y in c] for c in shape]
        for index, cover in _coverage(contours, self.size, self.size,
                                      self.rows).items():
            if callable(paint):
                x, y = index % self.size, index // self.size
                r, g, b, a = paint((x + 0.5) / s, (y + 0.5) / s)
            else:
                r, g, b, a = paint
            a *= cover * opacity
            pr, pg, pb, pa = self.pixels[index]
            keep = 1.0 - a
            self.pixels[index] = (r * a + pr * keep, g * a + pg * keep,
                                  b * a + pb * keep, a + pa * keep)

    def draw(self, shape, fill, line=None, width=1.0):
        """Fill a shape, then draw its border centred on its outline."""
        self.fill(shape, fill)
        if line is not None:
            self.fill(outline(shape, width), line)

    def rgba(self):
        """The picture as straight-alpha (r, g, b, a) tuples of 0..255."""
        result = []
        for r, g, b, a in self.pixels:
            alpha = int(round(a * 255))
            if alpha == 0:
                result.append((0, 0, 0, 0))
                continue
            result.append(tuple(int(round(min(1.0, v / a) * 255))
                                for v in (r, g, b)) + (alpha,))
        return result


# -------------------------------------------------------------------- PNG

def _chunk(tag, data):
    return (struct.pack('>I', len(data)) + tag + data
            + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff))


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filtered(rows, step):
    """Each row with the filter that leaves the smallest differences."""
    out = bytearray()
    previous = bytes(len(rows[0]))
    for row in rows:
        left = lambda i: row[i - step] if i >= step else 0
        upleft = lambda i: previous[i - step] if i >= step else 0
        candidates = [
            bytes(row),
            bytes((row[i] - left(i)) & 255 for i in range(len(row))),
            bytes((row[i] - previous[i]) & 255 for i in range(len(row))),
            bytes((row[i] - (left(i) + previous[i]) // 2) & 255
                  for i in range(len(row))),
            bytes((row[i] - _paeth(left(i), previous[i], upleft(i))) & 255
                  for i in range(len(row))),
        ]
        kind = min(range(5), key=lambda k: sum(min(v, 256 - v)
                                               for v in candidates[k]))
        out.append(kind)
        out += candidates[kind]
        previous = row
    return bytes(out)


def _png(size, colour_type, rows, step, extra=b''):
    header = struct.pack('>IIBBBBB', size, size, 8, colour_type, 0, 0, 0)
    data = zlib.compress(_filtered(rows, step), 9)
    return (b'\x89PNG\r\n\x1a\n' + _chunk(b'IHDR', header) + extra
            + _chunk(b'IDAT', data) + _chunk(b'IEND', b''))


def png_rgba(size, pixels):
    """An 8-bit RGBA PNG of straight-alpha pixels."""
    rows = [bytes(v for p in pixels[y * size:(y + 1) * size] for v in p)
            for y in range(size)]
    return _png(size, 6, rows, 4)


def png_palette(size, pixels):
    """An 8-bit palette PNG with a transparency chunk; at most 256 colours."""
    # Entries with transparency first, so the tRNS chunk stays short.
    used = sorted(set(pixels), key=lambda p: (p[3] == 255, p))
    if len(used) > 256:
        raise ValueError('more than 256 colours')
    index = {p: i for i, p in enumerate(used)}
    palette = b''.join(bytes(p[:3]) for p in used)
    alphas = bytes(p[3] for p in used if p[3] < 255)
    rows = [bytes(index[p] for p in pixels[y * size:(y + 1) * size])
            for y in range(size)]
    extra = _chunk(b'PLTE', palette)
    if alphas:
        extra += _chunk(b'tRNS', alphas)
    return _png(size, 3, rows, 1, extra)


# -------------------------------------------------------------------- ICO

# The classic 16-colour palette, in the order Windows uses.
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
         (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
         (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
         (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def _distance(p, q):
    return (3 * (p[0] - q[0]) ** 2 + 4 * (p[1] - q[1]) ** 2
            + 2 * (p[2] - q[2]) ** 2)


def _nearest(palette, p):
    return min(range(len(palette)), key=lambda i: _distance(palette[i], p))


def _median_cut(colours, count):
    """At most count colours that stand for the given ones."""
    boxes = [list(colours)]
    while len(boxes) < count:
        def spread(box):
            return max(max(c[k] for c in box) - min(c[k] for c in box)
                       for k in range(3))
        splittable = [b for b in boxes if len(set(b)) > 1]
        if not splittable:
            break
        box = max(splittable, key=lambda b: (spread(b), len(b)))
        channel = max(range(3), key=lambda k: max(c[k] for c in box)
                      - min(c[k] for c in box))
        box.sort(key=lambda c: c[channel])
        half = len(box) // 2
        boxes.remove(box)
        boxes += [box[:half], box[half:]]
    return [tuple(int(round(sum(c[k] for c in b) / len(b))) for k in range(3))
            for b in boxes if b]


def _rows_padded(row_bytes):
    return row_bytes + bytes(-len(row_bytes) % 4)


def _and_mask(size, opaque):
    data = b''
    for y in reversed(range(size)):
        bits = bytearray((size + 7) // 8)
        for x in range(size):
            if not opaque[y * size + x]:
                bits[x // 8] |= 0x80 >> (x % 8)
        data += _rows_padded(bytes(bits))
    return data


def ico_bitmap(size, pixels, depth):
    """One icon image as a bitmap with its XOR and AND masks.

    depth 4 and 8 map the colours to a palette and keep only pixels at least
    half opaque; depth 32 keeps the alpha channel."""
    opaque = [p[3] >= 128 if depth < 32 else p[3] > 0 for p in pixels]
    if depth == 4:
        palette = VGA16
    elif depth == 8:
        shown = [p[:3] for p, o in zip(pixels, opaque) if o]
        palette = [(0, 0, 0)] + _median_cut(shown, 255)
        palette += [(0, 0, 0)] * (256 - len(palette))
    else:
        palette = []
    cache = {}

    def index(p):
        if p not in cache:
            cache[p] = _nearest(palette, p)
        return cache[p]

    xor = b''
    for y in reversed(range(size)):
        line = pixels[y * size:(y + 1) * size]
        shown = opaque[y * size:(y + 1) * size]
        if depth == 32:
            row = b''.join(bytes((b, g, r, a)) for r, g, b, a in line)
        else:
            indices = [index(p[:3]) if o else 0 for p, o in zip(line, shown)]
            if depth == 4:
                indices += [0] * (len(indices) % 2)
                row = bytes(indices[i] << 4 | indices[i + 1]
                            for i in range(0, len(indices), 2))
            else:
                row = bytes(indices)
        xor += _rows_padded(row)
    mask = _and_mask(size, opaque)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, depth, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    colours = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + colours + xor + mask


def ico(images):
    """An .ico file from (size, depth, data) entries; data is a bitmap from
    ico_bitmap or a PNG file."""
    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b''
    for size, depth, data in images:
        directory += struct.pack('<BBBBHHII', size % 256, size % 256,
                                 16 if depth == 4 else 0, 0, 1, depth,
                                 len(data), offset + len(body))
        body += data
    return directory + body
