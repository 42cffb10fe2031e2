#!/usr/bin/env python3
"""Draws Corvanta's artwork: the window's stone background, the ship and soldier pictures and the
anchor icon, as BMP/ICO for the Windows program and PNG for Linux.

Standard library only and fixed seeds, so running it again gives byte-identical files:

    python3 tools/artwork/generate.py [output folder]     (default: resources/)
    python3 tools/artwork/generate.py --check             (are the files in resources/ current?)

Beside the pictures it writes artwork.h, the background's mean colour for the program's window.
"""

import math
import os
import random
import struct
import sys
import zlib

# ---------------------------------------------------------------------------------------------
# File writers


def _bmp_file(info_and_pixels, pixel_offset):
    return struct.pack("<2sIHHI", b"BM", 14 + len(info_and_pixels), 0, 0, pixel_offset) + \
        info_and_pixels


def _info_header(width, height, bits, colours_used, image_size):
    # BITMAPINFOHEADER: positive height means bottom-up rows; 2835 px/m is 72 dpi.
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, 2835, 2835,
                       colours_used, 0)


def _row_stride(width, bits):
    return ((width * bits + 31) // 32) * 4


def _palette_bytes(palette):
    entries = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    return entries + b"\0\0\0\0" * (256 - len(palette))


def _indexed_rows(width, height, indices):
    stride = _row_stride(width, 8)
    out = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytes(indices[y * width:(y + 1) * width])
        out += row + b"\0" * (stride - width)
    return bytes(out)


def bmp8(width, height, palette, indices):
    pixels = _indexed_rows(width, height, indices)
    info = _info_header(width, height, 8, 256, len(pixels)) + _palette_bytes(palette)
    return _bmp_file(info + pixels, 14 + len(info))


def bmp24(width, height, rgb):
    stride = _row_stride(width, 24)
    pixels = bytearray()
    for y in range(height - 1, -1, -1):
        for x in range(width):
            r, g, b = rgb[y * width + x]
            pixels += bytes((b, g, r))
        pixels += b"\0" * (stride - width * 3)
    info = _info_header(width, height, 24, 0, len(pixels))
    return _bmp_file(info + bytes(pixels), 14 + len(info))


def ico8(images):
    """images: list of (size, palette, indices, opaque) with opaque a list of booleans."""
    blobs = []
    for size, palette, indices, opaque in images:
        xor_bits = _indexed_rows(size, size, indices)
        and_stride = _row_stride(size, 1)
        and_bits = bytearray()
        for y in range(size - 1, -1, -1):
            row = bytearray(and_stride)
            for x in range(size):
                if not opaque[y * size + x]:
                    row[x // 8] |= 0x80 >> (x % 8)
            and_bits += row
        # An icon's header counts the XOR and the AND bitmap together, hence the double height.
        info = _info_header(size, size * 2, 8, 256, len(xor_bits) + len(and_bits))
        blobs.append(info + _palette_bytes(palette) + xor_bits + bytes(and_bits))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    directory = b""
    for (size, _, _, _), blob in zip(images, blobs):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 8, len(blob),
                                 offset)
        offset += len(blob)
    return header + directory + b"".join(blobs)


def _png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + \
        struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, rows_bytes, colour_type, palette=None):
    """rows_bytes: one bytes object per row, already in the colour type's layout."""
    raw = b"".join(b"\0" + row for row in rows_bytes)
    out = b"\x89PNG\r\n\x1a\n"
    out += _png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    if palette is not None:
        out += _png_chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    out += _png_chunk(b"IDAT", zlib.compress(raw, 9))
    out += _png_chunk(b"IEND", b"")
    return out


def png_rgb(width, height, rgb):
    rows = [b"".join(bytes(rgb[y * width + x]) for x in range(width)) for y in range(height)]
    return png(width, height, rows, 2)


def png_rgba(width, height, rgba):
    rows = [b"".join(bytes(rgba[y * width + x]) for x in range(width)) for y in range(height)]
    return png(width, height, rows, 6)


def png_indexed(width, height, palette, indices):
    rows = [bytes(indices[y * width:(y + 1) * width]) for y in range(height)]
    return png(width, height, rows, 3, palette)


# ---------------------------------------------------------------------------------------------
# Colour helpers


def clamp8(v):
    return 0 if v < 0 else 255 if v > 255 else int(v + 0.5)


def to_bytes(rgb_float):
    return [(clamp8(r), clamp8(g), clamp8(b)) for (r, g, b) in rgb_float]


def median_cut(pixels, count):
    """Palette of at most `count` colours for the given (r, g, b) pixels, and each pixel's index.
    Works on the histogram of distinct colours, so it is quick on textures of few hues."""
    histogram = {}
    for p in pixels:
        histogram[p] = histogram.get(p, 0) + 1
    boxes = [sorted(histogram.items())]

    def spread(box):
        lo = [min(c[0][k] for c in box) for k in range(3)]
        hi = [max(c[0][k] for c in box) for k in range(3)]
        ranges = [hi[k] - lo[k] for k in range(3)]
        weight = sum(c[1] for c in box)
        channel = max(range(3), key=lambda k: ranges[k])
        return ranges[channel] * math.sqrt(weight), channel

    while len(boxes) < count:
        scored = [(spread(b), i) for i, b in enumerate(boxes) if len(b) > 1]
        if not scored:
            break
        (score, channel), i = max(scored, key=lambda s: (s[0][0], -s[1]))
        if score == 0:
            break
        box = sorted(boxes[i], key=lambda c: (c[0][channel], c[0]))
        total = sum(c[1] for c in box)
        running, cut = 0, 1
        for j, c in enumerate(box):
            running += c[1]
            if running * 2 >= total:
                cut = max(1, min(len(box) - 1, j + 1))
                break
        boxes[i:i + 1] = [box[:cut], box[cut:]]

    palette, lookup = [], {}
    for index, box in enumerate(boxes):
        weight = sum(c[1] for c in box)
        mean = tuple(clamp8(sum(c[0][k] * c[1] for c in box) / weight) for k in range(3))
        palette.append(mean)
        for colour, _ in box:
            lookup[colour] = index
    return palette, [lookup[p] for p in pixels]


# ---------------------------------------------------------------------------------------------
# Noise


def value_noise(width, height, cell, rng):
    """Smooth random field in -1..1 with features about `cell` pixels apart."""
    gw, gh = width // cell + 2, height // cell + 2
    grid = [[rng.uniform(-1.0, 1.0) for _ in range(gw)] for _ in range(gh)]
    xs = []
    for x in range(width):
        gx = x / cell
        ix = int(gx)
        t = gx - ix
        xs.append((ix, t * t * (3 - 2 * t)))
    out = [0.0] * (width * height)
    for y in range(height):
        gy = y / cell
        iy = int(gy)
        t = gy - iy
        sy = t * t * (3 - 2 * t)
        row0, row1 = grid[iy], grid[iy + 1]
        base = y * width
        for x, (ix, sx) in enumerate(xs):
            a = row0[ix] + (row0[ix + 1] - row0[ix]) * sx
            b = row1[ix] + (row1[ix + 1] - row1[ix]) * sx
            out[base + x] = a + (b - a) * sy
    return out


def fractal_noise(width, height, cells_and_weights, rng):
    total = [0.0] * (width * height)
    for cell, weight in cells_and_weights:
        layer = value_noise(width, height, cell, rng)
        for i, v in enumerate(layer):
            total[i] += v * weight
    return total


# ---------------------------------------------------------------------------------------------
# The stone wall


SAND = (142.0, 102.0, 52.0)        # mid-dark warm sandstone: white and yellow text stay readable
MORTAR = (74.0, 58.0, 43.0)


# Tops of the courses. The bed joints run between the rows where the window has its labels
# (y 15-31, 175-201, 245-261, 300-316, 365-386), so no text sits on a joint.
COURSE_TOPS = (-20, 34, 90, 140, 206, 280, 338, 398, 458, 524)


def stone_wall(width, height, seed):
    """Sandstone ashlar: courses of blocks with recessed mortar joints, bevelled edges, bedding
    lines and grain."""
    rng = random.Random(seed)
    grain = fractal_noise(width, height, [(48, 0.50), (16, 0.30), (5, 0.20)], rng)
    fine = fractal_noise(width, height, [(2, 1.0)], rng)
    bedding = fractal_noise(width, height, [(64, 1.0)], rng)
    edge_jitter = fractal_noise(width, height, [(6, 1.0)], rng)

    courses = []
    for y, next_y in zip(COURSE_TOPS, COURSE_TOPS[1:]):
        h = next_y - y
        # Blocks of the course: widths vary, each course starts at its own offset.
        joints = []
        x = -rng.randint(10, 70)
        while x < width:
            joints.append(x)
            x += rng.randint(96, 190)
        joints.append(x)
        tints = [(rng.uniform(-6, 6), rng.uniform(-3, 3), rng.uniform(-3, 2))
                 for _ in range(len(joints))]
        courses.append((y, h, joints, tints))

    row_course = []
    for yy in range(height):
        for c in courses:
            if c[0] <= yy < c[0] + c[1]:
                row_course.append(c)
                break

    # Per course and column: the block and the distances to its left and right joints.
    column_info = {}
    for c in courses:
        _, _, joints, _ = c
        info = []
        j = 0
        for xx in range(width):
            while joints[j + 1] <= xx:
                j += 1
            info.append((j, xx - joints[j], joints[j + 1] - 1 - xx))
        column_info[id(c)] = info

    joint = 2.2          # mortar half-width reaches this far into a block
    bevel = 4.0
    speck_rng = random.Random(seed + 1)
    specks = {}
    for _ in range(width * height // 900):
        specks[(speck_rng.randrange(width), speck_rng.randrange(height))] = \
            speck_rng.uniform(-28, -12)

    out = []
    for yy in range(height):
        c = row_course[yy]
        top = yy - c[0]
        bottom = c[0] + c[1] - 1 - yy
        tints = c[3]
        info = column_info[id(c)]
        base = yy * width
        for xx in range(width):
            i = base + xx
            block, left, right = info[xx]
            jitter = edge_jitter[i] * 0.9
            d_top, d_bottom = top + jitter, bottom - jitter
            d_left, d_right = left - jitter, right + jitter
            d = min(d_top, d_bottom, d_left, d_right)
            if d < joint:
                # Mortar: coarse, darker, a little grey.
                m = 0.6 * grain[i] + 0.4 * fine[i]
                shade = 16 * m + (-8 if d_top < joint else 0)
                out.append((MORTAR[0] + shade, MORTAR[1] + shade * 0.9, MORTAR[2] + shade * 0.8))
                continue
            tr, tg, tb = tints[block]
            # Sand grains: a speck of independent noise on every pixel.
            v = 30 * grain[i] + 6 * fine[i] + speck_rng.uniform(-5, 5)
            # Bedding: thin wavy strata running across the stone.
            strata = math.sin((yy + 9 * bedding[i]) * 0.9 + block * 1.7)
            v += 4.0 * strata * strata * strata
            # Bevel: light from the top left, so upper and left edges catch it.
            e = d - joint
            if e < bevel:
                k = (1 - e / bevel) ** 1.5
                if d == d_top or d == d_left:
                    v += 18 * k
                else:
                    v -= 26 * k
            v += specks.get((xx, yy), 0.0)
            r = SAND[0] + tr + v
            g = SAND[1] + tg + v * 0.82
            b = SAND[2] + tb + v * 0.62
            out.append((r, g, b))
    return out


def background(seed=1503):
    width, height = 640, 524
    rgb = to_bytes(stone_wall(width, height, seed))
    palette, indices = median_cut(rgb, 256)
    return width, height, palette, indices


# ---------------------------------------------------------------------------------------------
# A small vector painter: shapes are signed distance functions (negative inside), painted in
# order with supersampled coverage.


def sd_circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def sd_capsule(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def f(x, y):
        t = ((x - ax) * dx + (y - ay) * dy) / length2
        t = 0.0 if t < 0 else 1.0 if t > 1 else t
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return f


def sd_polygon(points):
    # Repeated points would make zero-length edges.
    points = [p for i, p in enumerate(points) if p != points[i - 1]]
    n = len(points)

    def f(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = (wx * ex + wy * ey) / (ex * ex + ey * ey)
            t = 0.0 if t < 0 else 1.0 if t > 1 else t
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -d if inside else d
    return f


def sd_union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def sd_intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def sd_subtract(shape, cut):
    return lambda x, y: max(shape(x, y), -cut(x, y))


def sd_grow(shape, amount):
    return lambda x, y: shape(x, y) - amount


def sd_ring(cx, cy, r, half_width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half_width


def sd_halfplane(nx, ny, c):
    """Inside where nx*x + ny*y < c (n a unit vector)."""
    return lambda x, y: nx * x + ny * y - c


def bowed(ax, ay, bx, by, bulge, steps=8):
    """Points from a to b along a gentle curve bulging `bulge` pixels to the right of a->b."""
    dx, dy = bx - ax, by - ay
    length = math.hypot(dx, dy)
    nx, ny = -dy / length, dx / length
    return [(ax + dx * t + nx * bulge * math.sin(math.pi * t),
             ay + dy * t + ny * bulge * math.sin(math.pi * t))
            for t in (i / steps for i in range(steps + 1))]


class Canvas:
    def __init__(self, width, height, rgb=None, samples=4):
        self.width, self.height = width, height
        self.rgb = [list(p) for p in rgb] if rgb else [[0.0, 0.0, 0.0] for _ in range(width *
                                                                                       height)]
        self.alpha = [1.0 if rgb else 0.0] * (width * height)
        n = samples
        self.offsets = [((i + 0.5) / n, (j + 0.5) / n) for j in range(n) for i in range(n)]

    def paint(self, shape, colour, bbox=None, opacity=1.0):
        """colour: (r, g, b) or a function (x, y) -> (r, g, b)."""
        x0, y0, x1, y1 = bbox or (0, 0, self.width, self.height)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.width, int(math.ceil(x1))), min(self.height, int(math.ceil(y1)))
        total = len(self.offsets)
        for py in range(y0, y1):
            for px in range(x0, x1):
                # A pixel far from the edge is wholly inside or outside: one test settles it.
                centre = shape(px + 0.5, py + 0.5)
                if centre > 0.75:
                    continue
                if centre < -0.75:
                    cover = 1.0
                else:
                    hits = sum(1 for ox, oy in self.offsets if shape(px + ox, py + oy) < 0)
                    if not hits:
                        continue
                    cover = hits / total
                a = cover * opacity
                c = colour(px + 0.5, py + 0.5) if callable(colour) else colour
                i = py * self.width + px
                p = self.rgb[i]
                old = self.alpha[i]
                new = a + old * (1 - a)
                if new > 0:
                    for k in range(3):
                        p[k] = (c[k] * a + p[k] * old * (1 - a)) / new
                self.alpha[i] = new

    def rgb_bytes(self):
        return [tuple(clamp8(v) for v in p) for p in self.rgb]

    def rgba_bytes(self):
        return [tuple(clamp8(v) for v in p) + (clamp8(a * 255),)
                for p, a in zip(self.rgb, self.alpha)]


def shade(base, light_dir=(-0.6, -0.8), strength=0.35, cx=0.0, cy=0.0, radius=1.0):
    """A colour function that lightens toward the light and darkens away from it."""
    lx, ly = light_dir

    def f(x, y):
        t = ((x - cx) * lx + (y - cy) * ly) / radius
        t = -1.0 if t < -1 else 1.0 if t > 1 else t
        k = 1 + strength * t
        return tuple(v * k for v in base)
    return f


def carved_tile(size, seed):
    """The stone tile the two pictures sit on: the wall's sandstone without joints, a little
    lighter, with a bevelled rim so that it reads as a plaque set into the wall."""
    rng = random.Random(seed)
    grain = fractal_noise(size, size, [(24, 0.55), (8, 0.30), (3, 0.15)], rng)
    fine = fractal_noise(size, size, [(2, 1.0)], rng)
    tile = []
    for y in range(size):
        for x in range(size):
            i = y * size + x
            v = 22 + 18 * grain[i] + 5 * fine[i]
            d = min(x, y, size - 1 - x, size - 1 - y)
            if d < 2:
                lit = x < size - 1 - y and (x == d or y == d)
                v += (30 if lit else -46) * (1.0 if d == 0 else 0.6)
            tile.append((SAND[0] + v, SAND[1] + v * 0.82, SAND[2] + v * 0.62))
    return tile


def ship():
    size = 50
    c = Canvas(size, size, carved_tile(size, 77))
    dark = (40, 26, 14)
    # Sea: two bands of waves at the foot of the tile.
    sea = sd_polygon([(2, 39)] + [(2 + i * 2, 39 + 1.4 * math.sin(i * 1.3)) for i in range(24)] +
                     [(48, 39), (48, 48), (2, 48)])
    c.paint(sea, (52, 86, 112))
    for yw, amp, col in ((42.0, 1.1, (92, 132, 156)), (45.5, 0.9, (120, 158, 176))):
        for i in range(6):
            x = 4 + i * 8 + (2 if yw > 44 else 0)
            c.paint(sd_capsule(x, yw, x + 4, yw - amp, 0.55), col)

    # Hull: a galleon with a raised stern to the right and a beak at the bow to the left.
    hull = [(5, 30.5), (13, 32), (36, 32), (40, 27), (45, 26.5), (44, 31),
            (40.5, 38), (34, 40.5), (15, 40.5), (10, 37.5)]
    c.paint(sd_grow(sd_polygon(hull), 0.8), dark)
    c.paint(sd_polygon(hull), shade((128, 74, 36), cx=25, cy=33, radius=14, strength=0.3))
    c.paint(sd_capsule(10.5, 35.2, 42, 34.2, 0.7), (186, 142, 60))      # gilded wale
    for x in (17, 22, 27, 32):                                         # gun ports
        c.paint(sd_polygon([(x, 36.4), (x + 2, 36.4), (x + 2, 38.0), (x, 38.0)]), (30, 20, 12))
    c.paint(sd_capsule(5, 30.5, 0.8, 28.2, 0.6), dark)                  # bowsprit

    # Masts.
    masts = ((14.5, 9.0), (24.5, 4.0), (34.5, 8.5))
    for x, top in masts:
        c.paint(sd_capsule(x, top, x, 32, 0.75), (70, 44, 22))
    # Sails: square sails bellied by the wind, two per mast.
    sail = (238, 228, 200)
    sail_shade = (200, 184, 150)
    for x, top in masts:
        half = 5.2 if x != 24.5 else 6.2
        rows = ((top + 2.5, top + 11.5), (top + 12.8, min(top + 22.5, 29.0)))
        for y0, y1 in rows:
            w = half if y0 == rows[0][0] else half * 1.15
            w0 = w * 0.86
            shape = sd_polygon([(x - w0, y0), (x + w0, y0)] + bowed(x + w, y1, x - w, y1, -1.6))
            c.paint(sd_grow(shape, 0.7), (104, 86, 60))
            c.paint(shape, lambda px, py, y0=y0, y1=y1:
                    tuple(a + (b - a) * min(1.0, max(0.0, (py - y0) / (y1 - y0))) ** 1.4
                          for a, b in zip(sail, sail_shade)))
            c.paint(sd_capsule(x - w0 - 0.6, y0, x + w0 + 0.6, y0, 0.5), (78, 50, 26))
    # A red cross on the main course, and pennants.
    c.paint(sd_union(sd_capsule(24.5, 19.0, 24.5, 24.5, 0.8),
                     sd_capsule(21.5, 21.5, 27.5, 21.5, 0.8)), (178, 36, 30))
    for x, top in masts:
        c.paint(sd_polygon([(x, top - 0.2), (x + 6.5, top + 1.0), (x, top + 2.2)]),
                (196, 40, 32))
    # Bow wave.
    c.paint(sd_capsule(9, 39.5, 13, 41.5, 0.7), (215, 228, 232))
    return size, c.rgb_bytes()


def soldier():
    size = 50
    c = Canvas(size, size, carved_tile(size, 91))
    dark = (32, 24, 18)
    steel = (170, 178, 188)
    # Pike: a long ash shaft with a steel leaf head, held upright at the right.
    c.paint(sd_capsule(38.5, 9, 38.5, 49, 1.3), dark)
    c.paint(sd_capsule(38.5, 9, 38.5, 49, 0.85), (150, 104, 56))
    head = sd_polygon([(38.5, 1.2), (40.8, 7.0), (38.5, 11.0), (36.2, 7.0)])
    c.paint(sd_grow(head, 0.7), dark)
    c.paint(head, shade(steel, cx=38.5, cy=6, radius=4, strength=0.35))

    # Body: shoulders in a red doublet, a steel breastplate over it.
    body = sd_polygon([(8, 49.5), (9.5, 38), (13, 33.5), (20, 31.5), (28, 31.5), (34.5, 33.5),
                       (38, 38), (40, 49.5)])
    c.paint(sd_grow(body, 0.8), dark)
    c.paint(body, shade((170, 38, 34), cx=24, cy=40, radius=14))
    plate = sd_polygon([(15.5, 49.5), (15, 38), (18, 33.5), (30, 33.5), (33, 38), (32.5, 49.5)])
    c.paint(sd_grow(plate, 0.7), dark)
    c.paint(plate, shade(steel, cx=24, cy=41, radius=10, strength=0.45))
    c.paint(sd_capsule(24, 35, 24, 49, 0.55), (110, 116, 126))         # the plate's ridge
    c.paint(sd_capsule(15.5, 44.5, 32.5, 44.5, 0.9), (92, 60, 32))     # belt
    # Collar and neck.
    c.paint(sd_polygon([(19.5, 32), (28.5, 32), (27.5, 29), (20.5, 29)]), (206, 160, 126))
    c.paint(sd_capsule(18.5, 32.3, 29.5, 32.3, 1.1), (236, 232, 220))

    # Head.
    face = sd_circle(24, 23, 6.4)
    c.paint(sd_grow(face, 0.8), dark)
    c.paint(face, shade((224, 176, 138), cx=24, cy=23, radius=7, strength=0.25))
    c.paint(sd_union(sd_capsule(20.6, 27.0, 23.6, 25.7, 0.75),        # moustache
                     sd_capsule(24.4, 25.7, 27.4, 27.0, 0.75)), (92, 54, 28))
    c.paint(sd_capsule(24, 28.2, 24, 29.4, 0.9), (110, 66, 36))        # beard on the chin
    for ex in (21.4, 26.6):
        c.paint(sd_circle(ex, 22.0, 0.95), (30, 22, 18))
    c.paint(sd_capsule(24, 22.8, 24.4, 24.4, 0.45), (180, 126, 96))    # nose

    # Morion: a round crown with a high comb and a brim curving up to points front and back.
    crown = sd_intersect(sd_circle(24, 17.5, 7.6), sd_halfplane(0, 1, 18.0))
    comb = sd_polygon([(19.0, 12.5), (21.0, 7.0), (24.0, 5.0), (27.0, 7.0), (29.0, 12.5)])
    brim = sd_polygon([(12.0, 14.0), (17, 17.6), (24, 18.6), (31, 17.6), (36.0, 14.0),
                       (34.5, 17.6), (30.5, 19.6), (24, 20.5), (17.5, 19.6), (13.5, 17.6)])
    helmet = sd_union(crown, comb, brim)
    c.paint(sd_grow(helmet, 0.8), dark)
    c.paint(helmet, shade(steel, cx=24, cy=13, radius=9, strength=0.5))
    c.paint(sd_capsule(24, 6.3, 24, 15.5, 0.4), (232, 236, 240))       # highlight on the comb
    c.paint(sd_capsule(14.2, 16.4, 33.8, 16.4, 0.35), (112, 118, 128))  # brim edge

    # The hand gripping the pike.
    hand = sd_circle(38.5, 33.5, 2.4)
    c.paint(sd_grow(hand, 0.7), dark)
    c.paint(hand, (214, 166, 128))
    c.paint(sd_capsule(34.0, 36.0, 36.8, 34.5, 1.6), (150, 32, 30))    # cuff of the sleeve
    return size, c.rgb_bytes()


# ---------------------------------------------------------------------------------------------
# The anchor


def anchor_shape(s):
    """The anchor in a square of side s: ring, stock, shank and two curved arms with flukes."""
    u = s / 48.0
    cx = 24 * u
    ring = sd_ring(cx, 7.0 * u, 4.0 * u, 1.5 * u)
    stock = sd_capsule(13.5 * u, 14.5 * u, 34.5 * u, 14.5 * u, 1.9 * u)
    stock_ends = sd_union(sd_circle(13.5 * u, 14.5 * u, 2.5 * u), sd_circle(34.5 * u, 14.5 * u,
                                                                            2.5 * u))
    shank = sd_capsule(cx, 10.5 * u, cx, 41.5 * u, 2.1 * u)
    arms = sd_intersect(sd_ring(cx, 27.0 * u, 15.0 * u, 1.95 * u),
                        sd_halfplane(0, -1, -31.0 * u))
    crown = sd_circle(cx, 41.6 * u, 2.9 * u)
    flukes = []
    for side in (-1, 1):
        tip_x = cx + side * 15.0 * u * math.cos(math.radians(16))
        tip_y = 27.0 * u + 15.0 * u * math.sin(math.radians(16))
        flukes.append(sd_polygon([(tip_x - side * 0.4 * u, tip_y - 8.0 * u),
                                  (tip_x + side * 4.4 * u, tip_y + 2.6 * u),
                                  (tip_x - side * 4.0 * u, tip_y + 3.8 * u)]))
    return sd_union(ring, stock, stock_ends, shank, arms, crown, *flukes)


def anchor(size, samples=4):
    """RGBA anchor: wrought brass with a dark outline, so it reads on light and dark panels."""
    c = Canvas(size, size, samples=samples)
    shape = anchor_shape(size)
    outline = max(1.0, size / 40.0)
    c.paint(sd_grow(shape, outline), (52, 34, 12))
    c.paint(shape, shade((224, 172, 62), cx=size / 2, cy=size / 2, radius=size * 0.45,
                         strength=0.30))
    # A thin highlight along the shank catches the light.
    u = size / 48.0
    c.paint(sd_capsule(23.2 * u, 12.5 * u, 23.2 * u, 38.0 * u, 0.55 * u), (255, 232, 160),
            opacity=0.8)
    return c.rgba_bytes()


def icon_image(size):
    """One 256-colour icon image: palette index 0 is black for the transparent pixels."""
    rgba = anchor(size)
    opaque = [p[3] >= 128 for p in rgba]
    colours = [p[:3] for p, o in zip(rgba, opaque) if o]
    palette, indices = median_cut(colours, 255)
    palette = [(0, 0, 0)] + palette
    it = iter(indices)
    full = [next(it) + 1 if o else 0 for o in opaque]
    return size, palette, full, opaque


# ---------------------------------------------------------------------------------------------


def png_content(data):
    """A PNG's chunks with the image data decompressed: two encoders (zlib versions) may
    compress the same picture differently."""
    chunks, pos = [], 8
    idat = b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            chunks.append((kind, body))
        pos += 12 + length
    try:
        pixels = zlib.decompress(idat)
    except zlib.error:
        pixels = None
    return data[:8], chunks, pixels


def mean_colour(palette, indices):
    """The picture's mean colour, each channel rounded down."""
    totals = [0, 0, 0]
    for index in indices:
        for k in range(3):
            totals[k] += palette[index][k]
    return tuple(total // len(indices) for total in totals)


ARTWORK_HEADER = """\
// Written by tools/artwork/generate.py with the pictures beside it; regenerate it, do not
// edit it.
#pragma once

namespace corvanta::artwork {

// The background picture's mean colour: the window fills what lies beyond the picture with
// it, so that an enlarged window goes on in the stone's own tone.
inline constexpr unsigned char kBeyondRed = %d;
inline constexpr unsigned char kBeyondGreen = %d;
inline constexpr unsigned char kBeyondBlue = %d;

}  // namespace corvanta::artwork
"""


def artwork_header(beyond):
    """The C++ header that gives the program the colour it shows beyond the background."""
    return (ARTWORK_HEADER % beyond).encode("ascii")


def same_file(name, old, new):
    if name.endswith(".png"):
        return png_content(old) == png_content(new)
    return old == new


def artwork():
    """Every file of the artwork, by name."""
    files = {}
    width, height, palette, indices = background()
    files["background.bmp"] = bmp8(width, height, palette, indices)
    files["background.png"] = png_indexed(width, height, palette, indices)
    files["artwork.h"] = artwork_header(mean_colour(palette, indices))
    for name, draw in (("ship", ship), ("soldier", soldier)):
        size, rgb = draw()
        files[name + ".bmp"] = bmp24(size, size, rgb)
        files[name + ".png"] = png_rgb(size, size, rgb)
    files["anchor.ico"] = ico8([icon_image(32), icon_image(48)])
    for size in (32, 48, 256):
        files["anchor-%d.png" % size] = png_rgba(size, size, anchor(size, 4 if size < 256 else 2))
    return files


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    here = os.path.dirname(os.path.abspath(__file__))
    folder = args[0] if args else os.path.join(here, "..", "..", "resources")

    files = artwork()
    if check:
        # The committed files must be what this generator draws.
        stale = []
        for name, data in sorted(files.items()):
            path = os.path.join(folder, name)
            try:
                with open(path, "rb") as f:
                    same = same_file(name, f.read(), data)
            except OSError:
                same = False
            if not same:
                stale.append(name)
        if stale:
            print("artwork out of date (run tools/artwork/generate.py):", " ".join(stale))
            return 1
        print("artwork up to date:", len(files), "files")
        return 0

    os.makedirs(folder, exist_ok=True)
    for name, data in sorted(files.items()):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        print("wrote", path, len(data), "bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
