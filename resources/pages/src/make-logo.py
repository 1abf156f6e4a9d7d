#!/usr/bin/env python3
"""Draws the Kivo logo used by the welcome and about pages.

    python3 resources/pages/src/make-logo.py resources/pages/src/images/kivo-logo.png

A blue rounded square holding a white invoice sheet with a folded corner and
text lines, and a green seal with a tick: "checked invoice". Python standard
library only (zlib + struct), drawn with 4x4 supersampling so the edges are
smooth. The output is deterministic, so the committed PNG can be rebuilt.
"""
import math
import struct
import sys
import zlib

SIZE = 128
SAMPLES = 4

BLUE_TOP = (0x2E, 0x75, 0xB6)
BLUE_BOTTOM = (0x1F, 0x4E, 0x79)
PAPER = (0xFF, 0xFF, 0xFF)
FOLD = (0xC9, 0xD9, 0xEA)
LINES = (0x9D, 0xB4, 0xCC)
GREEN = (0x2E, 0x9E, 0x4F)
WHITE = (0xFF, 0xFF, 0xFF)


def in_rounded_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def dist_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


# Sheet outline: top-left (30, 18), bottom-right (90, 104), folded corner 18.
SHEET = (30.0, 18.0, 90.0, 104.0)
FOLD_SIZE = 18.0
SEAL = (88.0, 92.0, 24.0)  # centre x, centre y, radius
TICK = ((76.0, 92.0), (85.0, 101.0), (101.0, 83.0))


def colour_at(x, y):
    """Colour and coverage (0 or 1) of one sample point, painted back to front."""
    if not in_rounded_rect(x, y, 2, 2, SIZE - 2, SIZE - 2, 24):
        return None
    t = y / SIZE
    colour = tuple(round(a + (b - a) * t) for a, b in zip(BLUE_TOP, BLUE_BOTTOM))

    x0, y0, x1, y1 = SHEET
    fold_line = x1 - FOLD_SIZE + (y - y0)  # beyond this x the corner is cut off
    if x0 <= x <= x1 and y0 <= y <= y1 and x <= fold_line:
        colour = PAPER
        for row, (lx0, lx1) in enumerate(((38, 64), (38, 80), (38, 80), (38, 72), (38, 58))):
            ly = 34 + row * 11
            if lx0 <= x <= lx1 and ly <= y <= ly + 4:
                colour = LINES
    # The folded-over corner: a triangle below the cut.
    if x1 - FOLD_SIZE <= x <= x1 and y0 <= y <= y0 + FOLD_SIZE and x <= fold_line:
        colour = FOLD

    cx, cy, r = SEAL
    d = math.hypot(x - cx, y - cy)
    if d <= r + 3:
        colour = WHITE  # ring separating the seal from the sheet
    if d <= r:
        colour = GREEN
        (ax, ay), (bx, by), (qx, qy) = TICK
        if min(dist_to_segment(x, y, ax, ay, bx, by), dist_to_segment(x, y, bx, by, qx, qy)) <= 3.6:
            colour = WHITE
    return colour


def render():
    rows = []
    step = 1.0 / SAMPLES
    for py in range(SIZE):
        row = bytearray([0])  # filter type "none"
        for px in range(SIZE):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a),
                              round(255 * a / (SAMPLES * SAMPLES))))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(pixels):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make-logo.py <output.png>")
    with open(sys.argv[1], "wb") as out:
        out.write(png(render()))
