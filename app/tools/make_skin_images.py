#!/usr/bin/env python3
"""Draws the skin's own images (background, logo, caption icons, the no-device picture) as PNG files.

Run from the repository root:  python3 app/tools/make_skin_images.py
Only the standard library is used; shapes are distance fields sampled 4x per axis for smooth edges.
"""
import math
import os
import struct
import zlib

SKIN = os.path.join(os.path.dirname(__file__), "..", "..", "skin", "common")
ACCENT = (0xE4, 0x57, 0x2E)
ICON = (0xB8, 0xBE, 0xC9)


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def render(width, height, shape, color, samples=4):
    """shape(x, y) -> True where the pixel is covered; returns rows of RGBA with coverage as alpha."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    if shape(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                        hits += 1
            alpha = round(255 * hits / (samples * samples))
            row.append((*color, alpha))
        rows.append(row)
    return rows


def stroke(segments, width):
    return lambda x, y: any(seg_dist(x, y, *s) <= width / 2 for s in segments)


def ring(cx, cy, radius, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - radius) <= width / 2


def disc(cx, cy, radius):
    return lambda x, y: math.hypot(x - cx, y - cy) <= radius


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def background():
    width, height = 1200, 768
    top, bottom = (0x1C, 0x1F, 0x26), (0x12, 0x14, 0x18)
    rows = []
    for y in range(height):
        t = y / (height - 1)
        base = [round(top[i] + (bottom[i] - top[i]) * t) for i in range(3)]
        row = []
        for x in range(width):
            # A faint warm glow in the upper right corner.
            glow = max(0.0, 1.0 - math.hypot((x - 1100) / 700, (y + 100) / 500)) ** 2 * 0.10
            row.append(tuple(round(base[i] + (ACCENT[i] - base[i]) * glow) for i in range(3)) + (255,))
        rows.append(row)
    write_png(os.path.join(SKIN, "background.png"), width, height, rows)


def logo():
    c, r = 20, 14
    corners = [(c + r * math.cos(math.radians(60 * k - 90)), c + r * math.sin(math.radians(60 * k - 90)))
               for k in range(7)]
    hexagon = stroke([(*corners[k], *corners[k + 1]) for k in range(6)], 3)
    letter = stroke([(16, 13, 16, 27), (16, 20, 24, 13), (17, 20, 24, 27)], 2.6)
    write_png(os.path.join(SKIN, "logo.png"), 40, 40, render(40, 40, union(hexagon, letter), ACCENT))


def icons():
    write_png(os.path.join(SKIN, "close.png"), 40, 40,
              render(40, 40, stroke([(15, 15, 25, 25), (25, 15, 15, 25)], 1.6), ICON))
    write_png(os.path.join(SKIN, "min.png"), 40, 40, render(40, 40, stroke([(15, 20, 25, 20)], 1.6), ICON))
    teeth = [(20 + 7 * math.cos(math.radians(45 * k)), 20 + 7 * math.sin(math.radians(45 * k)),
              20 + 10 * math.cos(math.radians(45 * k)), 20 + 10 * math.sin(math.radians(45 * k))) for k in range(8)]
    gear = union(ring(20, 20, 6, 2.2), stroke(teeth, 2.6))
    write_png(os.path.join(SKIN, "setting.png"), 40, 40, render(40, 40, gear, ICON))
    palette = union(ring(20, 20, 9, 1.8), disc(16, 16, 1.8), disc(22, 14.5, 1.8), disc(25.5, 19.5, 1.8),
                    disc(17, 23, 2.2))
    write_png(os.path.join(SKIN, "skin.png"), 40, 40, render(40, 40, palette, ICON))


def no_device():
    width, height = 220, 160
    body = lambda x, y: abs(math.hypot((x - 110) / 34, (y - 92) / 50) - 1) * 34 <= 1.6
    split = stroke([(110, 42, 110, 82), (77, 82, 143, 82)], 2.4)
    wheel = stroke([(110, 56, 110, 68)], 5)
    cable = stroke([(110, 42, 110, 30), (110, 30, 118, 18), (118, 18, 160, 14)], 2.4)
    plug = stroke([(160, 8, 160, 20), (160, 10, 172, 10), (160, 18, 172, 18)], 2.4)
    shape = union(body, split, wheel, cable, plug)
    write_png(os.path.join(SKIN, "no_device.png"), width, height, render(width, height, shape, (0x5A, 0x61, 0x6E)))


if __name__ == "__main__":
    os.makedirs(SKIN, exist_ok=True)
    background()
    logo()
    icons()
    no_device()
