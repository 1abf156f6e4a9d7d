#!/usr/bin/env python3
"""Draws the window's pictures: the two image strips, trash.png, back.png and
the program icon.

    python3 resources/images/make-images.py resources/images

- toolbar.png: eight 16 x 16 images in one 128 x 16 strip: 0 green tick,
  1 red cross, 2 two circling arrows, 3 printer, 4 page with gear, 5 padlock,
  6 question mark, 7 folder with downward arrow.
- tree.png: six 16 x 16 images in one 96 x 16 strip: 0 green tick, 1 red
  cross, 2 padlock, 3 blank page, 4 orange folder, 5 blue folder with green
  arrow.
  Both strips are 24-bit RGB with magenta (255, 0, 255) as the transparent
  colour; edges against it are hard, so no pink fringe shows once magenta is
  made transparent. Edges inside a picture are smoothed.
- trash.png and back.png: 16 x 16 RGBA pictures for the generated pages.
- kivo-16/32/64/256.png: the program icon, the same picture as the logo of
  the welcome and about pages (drawn by resources/pages/src/make-logo.py).

Every shape is a signed distance function (negative inside) sampled 4 x 4
times per pixel. Python standard library only (zlib + struct); the output is
deterministic, so the committed PNGs can be rebuilt byte for byte.
"""
import importlib.util
import math
import os
import struct
import sys
import zlib

SAMPLES = 4
MAGENTA = (255, 0, 255)

# Palette
OUTLINE = (0x3A, 0x3A, 0x3A)
WHITE = (0xFF, 0xFF, 0xFF)
PAPER_EDGE = (0x6E, 0x6E, 0x6E)
PAPER_FOLD = (0xD8, 0xDE, 0xE6)
TEXT_LINE = (0x9D, 0xB4, 0xCC)
GREEN = (0x3C, 0xB0, 0x43)
GREEN_LIGHT = (0x7A, 0xD8, 0x6E)
GREEN_DARK = (0x1E, 0x6B, 0x25)
RED = (0xE0, 0x32, 0x2E)
RED_LIGHT = (0xF5, 0x7A, 0x6E)
RED_DARK = (0x8A, 0x16, 0x12)
BLUE = (0x2E, 0x75, 0xB6)
BLUE_LIGHT = (0x6F, 0xA8, 0xE0)
BLUE_DARK = (0x1A, 0x45, 0x70)
GREY = (0xB4, 0xB8, 0xBE)
GREY_LIGHT = (0xDC, 0xDF, 0xE3)
GREY_DARK = (0x4A, 0x4E, 0x54)
GEAR = (0x6A, 0x7F, 0x99)
GEAR_DARK = (0x33, 0x40, 0x52)
GOLD = (0xF2, 0xC2, 0x3A)
GOLD_LIGHT = (0xFA, 0xE0, 0x8A)
GOLD_DARK = (0x8A, 0x60, 0x08)
YELLOW = (0xF4, 0xCB, 0x55)
YELLOW_LIGHT = (0xFB, 0xE3, 0x94)
YELLOW_DARK = (0x9A, 0x70, 0x10)
ORANGE = (0xF0, 0x8C, 0x24)
ORANGE_LIGHT = (0xF8, 0xB8, 0x6A)
ORANGE_DARK = (0x94, 0x4E, 0x08)
FOLDER_BLUE = (0x4A, 0x8C, 0xD8)
FOLDER_BLUE_LIGHT = (0x8C, 0xBC, 0xF0)
FOLDER_BLUE_DARK = (0x1F, 0x4E, 0x86)


# ---- signed distance functions (negative inside) -------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def sdf(x, y):
        dx, dy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(dx, 0.0), max(dy, 0.0))
        return outside + min(max(dx, dy), 0.0) - radius
    return sdf


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def stroke(points, half_width):
    """A polyline drawn with round ends."""
    def sdf(x, y):
        return min(segment_distance(x, y, *points[i], *points[i + 1])
                   for i in range(len(points) - 1)) - half_width
    return sdf


def polygon(points):
    def sdf(x, y):
        d = min(segment_distance(x, y, *points[i], *points[(i + 1) % len(points)])
                for i in range(len(points)))
        inside = False
        j = len(points) - 1
        for i in range(len(points)):
            (xi, yi), (xj, yj) = points[i], points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return -d if inside else d
    return sdf


def arc(cx, cy, r, start, end, half_width):
    """A circular arc from angle `start` to `end` (degrees, clockwise on screen
    since y points down), drawn with round ends."""
    a0, a1 = math.radians(start), math.radians(end)

    def sdf(x, y):
        angle = math.atan2(y - cy, x - cx)
        # Bring the angle into [a0, a0 + 2 pi).
        while angle < a0:
            angle += 2 * math.pi
        while angle >= a0 + 2 * math.pi:
            angle -= 2 * math.pi
        if angle <= a1:
            return abs(math.hypot(x - cx, y - cy) - r) - half_width
        ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - half_width
    return sdf


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def grown(shape, amount):
    return lambda x, y: shape(x, y) - amount


def vertical_gradient(top_colour, bottom_colour, y0, y1):
    def colour(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top_colour, bottom_colour))
    return colour


# ---- painting -------------------------------------------------------------

def outlined(shape, fill, outline, width=0.85):
    """Layers of a shape with a dark rim of `width` pixels around it."""
    return [(grown(shape, width), outline), (shape, fill)]


def render(layers, size, scale=1.0):
    """Pixels of `layers` (back to front) as rows of (r, g, b, coverage)."""
    step = 1.0 / SAMPLES
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = covered = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) * step) / scale
                    y = (py + (sy + 0.5) * step) / scale
                    colour = None
                    for shape, paint in layers:
                        if shape(x, y) <= 0:
                            colour = paint(x, y) if callable(paint) else paint
                    if colour is not None:
                        r, g, b = r + colour[0], g + colour[1], b + colour[2]
                        covered += 1
            n = SAMPLES * SAMPLES
            if covered:
                row.append((r / covered, g / covered, b / covered, covered / n))
            else:
                row.append((0.0, 0.0, 0.0, 0.0))
        pixels.append(row)
    return pixels


def keyed(pixels):
    """Opaque RGB with magenta where less than half of a pixel is covered."""
    return [[(round(r), round(g), round(b)) if a >= 0.5 else MAGENTA for r, g, b, a in row]
            for row in pixels]


# ---- motifs (16 x 16 design grid) ----------------------------------------

def tick():
    shape = stroke([(3.0, 8.6), (6.4, 12.0), (13.0, 4.4)], 1.55)
    return outlined(shape, vertical_gradient(GREEN_LIGHT, GREEN, 4, 12), GREEN_DARK)


def cross():
    shape = union(stroke([(4.2, 4.2), (11.8, 11.8)], 1.55), stroke([(11.8, 4.2), (4.2, 11.8)], 1.55))
    return outlined(shape, vertical_gradient(RED_LIGHT, RED, 3, 13), RED_DARK)


def arrow_head(cx, cy, r, angle, length, half_base):
    """A triangle whose base sits across a circle at `angle` and whose tip
    points clockwise along it."""
    a = math.radians(angle)
    px, py = cx + r * math.cos(a), cy + r * math.sin(a)
    tx, ty = -math.sin(a), math.cos(a)  # clockwise tangent
    nx, ny = math.cos(a), math.sin(a)   # outward normal
    tip = (px + tx * length, py + ty * length)
    return polygon([tip, (px + nx * half_base, py + ny * half_base), (px - nx * half_base, py - ny * half_base)])


def circling_arrows():
    cx, cy, r = 8.0, 8.0, 4.3
    upper = union(arc(cx, cy, r, 185, 300, 1.0), arrow_head(cx, cy, r, 300, 3.4, 2.6))
    lower = union(arc(cx, cy, r, 5, 120, 1.0), arrow_head(cx, cy, r, 120, 3.4, 2.6))
    return (outlined(upper, vertical_gradient(GREEN_LIGHT, GREEN, 2, 9), GREEN_DARK)
            + outlined(lower, vertical_gradient(BLUE_LIGHT, BLUE, 8, 14), BLUE_DARK))


def printer():
    body = box(1.2, 6.0, 14.8, 12.0, 1.2)
    paper_in = box(4.2, 1.6, 11.8, 7.0)
    paper_out = box(4.2, 9.6, 11.8, 14.6)
    slot = box(3.4, 9.0, 12.6, 10.0)
    layers = outlined(paper_in, WHITE, PAPER_EDGE)
    layers += outlined(body, vertical_gradient(GREY_LIGHT, GREY, 6, 12), GREY_DARK)
    layers += [(slot, GREY_DARK), (circle(12.6, 7.9, 0.75), GREEN)]
    layers += outlined(paper_out, WHITE, PAPER_EDGE)
    layers += [(box(5.6, 11.4, 10.4, 11.9), TEXT_LINE), (box(5.6, 12.9, 9.0, 13.4), TEXT_LINE)]
    return layers


def page(x0=2.6, y0=1.4, x1=12.6, y1=14.6, fold=3.4, lines=True):
    sheet = polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)])
    corner = polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)])
    layers = outlined(sheet, WHITE, PAPER_EDGE, 0.8)
    layers.append((corner, PAPER_FOLD))
    layers.append((stroke([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], 0.35), PAPER_EDGE))
    if lines:
        for i, end in enumerate((x1 - fold - 1.2, x1 - 1.8, x1 - 1.8, x1 - 3.2)):
            y = y0 + fold + 1.4 + i * 2.0
            layers.append((box(x0 + 1.6, y, end, y + 0.7), TEXT_LINE))
    return layers


def gear(cx, cy, outer=4.2, inner=3.1, hole=1.25, teeth=8):
    def sdf(x, y):
        angle = math.atan2(y - cy, x - cx)
        # Square-ish teeth: the radius jumps between inner and outer.
        phase = (angle * teeth / (2 * math.pi)) % 1.0
        radius = outer if phase < 0.5 else inner
        return math.hypot(x - cx, y - cy) - radius
    return subtract(sdf, circle(cx, cy, hole))


def page_with_gear():
    layers = page(1.6, 1.2, 11.4, 14.2, 3.2)
    layers += outlined(gear(10.7, 10.7, 3.9, 2.9, 1.15), GEAR, GEAR_DARK, 0.75)
    return layers


def padlock(top=1.6):
    shackle = arc(8.0, top + 3.4, 3.0, 180, 360, 1.0)
    legs = union(stroke([(5.0, top + 3.4), (5.0, top + 6.5)], 1.0),
                 stroke([(11.0, top + 3.4), (11.0, top + 6.5)], 1.0))
    body = box(2.8, top + 5.8, 13.2, 14.6, 1.2)
    keyhole = union(circle(8.0, top + 8.7, 1.15), box(7.45, top + 8.7, 8.55, top + 11.2))
    layers = outlined(union(shackle, legs), vertical_gradient(GREY_LIGHT, GREY, top, top + 6), GREY_DARK)
    layers += outlined(body, vertical_gradient(GOLD_LIGHT, GOLD, top + 5.8, 14.6), GOLD_DARK)
    layers.append((keyhole, GOLD_DARK))
    return layers


def question_mark():
    disc = circle(8.0, 8.0, 6.3)
    hook = union(arc(8.0, 6.0, 2.2, 180, 405, 1.0), stroke([(9.55, 7.55), (8.0, 8.7), (8.0, 9.4)], 1.0))
    dot = circle(8.0, 11.8, 1.05)
    layers = outlined(disc, vertical_gradient(BLUE_LIGHT, BLUE, 1, 15), BLUE_DARK)
    layers += [(hook, WHITE), (dot, WHITE)]
    return layers


def folder(light, fill, dark):
    back = union(box(1.0, 2.8, 7.0, 6.0, 0.8), box(1.0, 4.4, 15.0, 13.8, 0.8))
    front = polygon([(1.0, 13.8), (2.6, 6.6), (15.0, 6.6), (15.0, 13.8)])
    layers = outlined(back, dark, dark, 0.8)
    layers.append((box(1.8, 3.6, 6.2, 5.6, 0.4), fill))
    layers.append((box(1.8, 5.2, 14.2, 13.0, 0.4), fill))
    layers += outlined(front, vertical_gradient(light, fill, 6.6, 13.8), dark, 0.8)
    return layers


def down_arrow(cx, top, bottom, half_shaft=1.1, half_head=3.4, head=3.4):
    shaft = box(cx - half_shaft, top, cx + half_shaft, bottom - head + 0.2)
    head_shape = polygon([(cx - half_head, bottom - head), (cx + half_head, bottom - head), (cx, bottom)])
    return union(shaft, head_shape)


def folder_with_arrow(light, fill, dark):
    layers = folder(light, fill, dark)
    layers += outlined(down_arrow(10.6, 1.4, 11.4), vertical_gradient(GREEN_LIGHT, GREEN, 1, 11), GREEN_DARK, 0.8)
    return layers


def blank_page():
    return page(lines=False)


def trash():
    # Centred on x = 8.5 so the ribs fall on whole pixels.
    lid = box(2.7, 2.6, 14.3, 4.6, 0.5)
    handle = subtract(box(6.3, 0.8, 10.7, 3.2, 0.8), box(7.5, 1.8, 9.5, 3.2))
    can = polygon([(3.7, 4.6), (13.3, 4.6), (12.3, 15.0), (4.7, 15.0)])
    layers = outlined(handle, GREY, GREY_DARK, 0.7)
    layers += outlined(can, vertical_gradient(GREY_LIGHT, GREY, 4.6, 15), GREY_DARK, 0.8)
    for x in (6.5, 8.5, 10.5):
        layers.append((stroke([(x, 6.6), (x, 13.2)], 0.4), GREY_DARK))
    layers += outlined(lid, vertical_gradient(GREY_LIGHT, GREY, 2.6, 4.6), GREY_DARK, 0.7)
    return layers


def back_arrow():
    shape = polygon([(1.2, 8.0), (7.6, 1.8), (7.6, 5.4), (14.6, 5.4), (14.6, 10.6), (7.6, 10.6), (7.6, 14.2)])
    return outlined(shape, vertical_gradient(BLUE_LIGHT, BLUE, 2, 14), BLUE_DARK, 0.8)


TOOLBAR = [tick, cross, circling_arrows, printer, page_with_gear, padlock, question_mark,
           lambda: folder_with_arrow(YELLOW_LIGHT, YELLOW, YELLOW_DARK)]
TREE = [tick, cross, padlock, blank_page,
        lambda: folder(ORANGE_LIGHT, ORANGE, ORANGE_DARK),
        lambda: folder_with_arrow(FOLDER_BLUE_LIGHT, FOLDER_BLUE, FOLDER_BLUE_DARK)]


# ---- PNG output -----------------------------------------------------------

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, rows, rgba):
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if rgba else 2, 0, 0, 0)
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def strip(motifs):
    images = [keyed(render(motif(), 16)) for motif in motifs]
    rows = [[pixel for image in images for pixel in image[y]] for y in range(16)]
    return png(16 * len(images), 16, rows, rgba=False)


def rgba_image(pixels):
    rows = [[(round(r), round(g), round(b), round(255 * a)) for r, g, b, a in row] for row in pixels]
    return png(len(rows[0]), len(rows), rows, rgba=True)


def logo_colour_at():
    """colour_at of the pages' logo (128 x 128 design grid)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pages", "src", "make-logo.py")
    spec = importlib.util.spec_from_file_location("make_logo", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.colour_at


def program_icon(size):
    colour_at = logo_colour_at()
    step = 1.0 / SAMPLES
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) * step) * 128.0 / size
                    y = (py + (sy + 0.5) * step) * 128.0 / size
                    c = colour_at(x, y)
                    if c is not None:
                        r, g, b, covered = r + c[0], g + c[1], b + c[2], covered + 1
            n = SAMPLES * SAMPLES
            row.append((r / covered, g / covered, b / covered, covered / n) if covered else (0, 0, 0, 0))
        rows.append(row)
    return rgba_image(rows)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-images.py <output folder>")
    folder_path = sys.argv[1]
    outputs = {
        "toolbar.png": lambda: strip(TOOLBAR),
        "tree.png": lambda: strip(TREE),
        "trash.png": lambda: rgba_image(render(trash(), 16)),
        "back.png": lambda: rgba_image(render(back_arrow(), 16)),
    }
    for size in (16, 32, 64, 256):
        outputs["kivo-%d.png" % size] = (lambda s: lambda: program_icon(s))(size)
    for name, make in outputs.items():
        with open(os.path.join(folder_path, name), "wb") as out:
            out.write(make())


if __name__ == "__main__":
    main()
