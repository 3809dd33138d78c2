#!/usr/bin/env python3
"""Draws the skin's own images (backgrounds, logo, caption icons, the no-device picture, the battery levels)
as PNG files.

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


def background(name="background.png", glow_colour=ACCENT):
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
            row.append(tuple(round(base[i] + (glow_colour[i] - base[i]) * glow) for i in range(3)) + (255,))
        rows.append(row)
    write_png(os.path.join(SKIN, name), width, height, rows)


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


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def compose(width, height, layers, samples=4):
    """layers: (shape, (r, g, b)) painted in order, each over the ones before."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            r = g = b = a = 0.0
            for shape, color in layers:
                hits = sum(shape(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples)
                           for sy in range(samples) for sx in range(samples))
                cover = hits / (samples * samples)
                if cover == 0:
                    continue
                r = color[0] * cover + r * (1 - cover)
                g = color[1] * cover + g * (1 - cover)
                b = color[2] * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            if a > 0:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


BATTERY_LOW = (0xE5, 0x48, 0x4D)
BATTERY_OK = (0x4C, 0xC3, 0x5E)
BOLT = (0xFF, 0xD1, 0x4A)


def battery_levels():
    """40 x 20 batteries filled to the top of each level band; the charging variants carry a bolt."""
    folder = os.path.join(SKIN, "..", "power")
    os.makedirs(folder, exist_ok=True)
    bands = [("1_5", 5), ("6_10", 10), ("11_20", 20), ("21_30", 30), ("31_40", 40), ("41_50", 50),
             ("51_60", 60), ("61_70", 70), ("71_80", 80), ("81_90", 90), ("100", 100)]
    outline = union(stroke([(1.5, 2.5, 34.5, 2.5), (34.5, 2.5, 34.5, 17.5), (34.5, 17.5, 1.5, 17.5),
                            (1.5, 17.5, 1.5, 2.5)], 1.6), box(35.5, 7, 38.5, 13))
    bolt = stroke([(20, 3.5, 15, 10.5), (15, 10.5, 22, 9.5), (22, 9.5, 17, 16.5)], 2.2)
    for name, level in bands:
        fill = box(4, 5, 4 + 28 * level / 100, 15)
        color = BATTERY_LOW if level <= 20 else BATTERY_OK
        plain = [(outline, ICON), (fill, color)]
        write_png(os.path.join(folder, "device_%s_power.png" % name), 40, 20, compose(40, 20, plain))
        write_png(os.path.join(folder, "device_%s_powering.png" % name), 40, 20,
                  compose(40, 20, plain + [(bolt, BOLT)]))


if __name__ == "__main__":
    os.makedirs(SKIN, exist_ok=True)
    background()
    # The skin frame's other backgrounds: the same gradient with a cool and a green glow.
    background("background_blue.png", (0x2E, 0x8B, 0xE4))
    background("background_green.png", (0x3C, 0xC8, 0x7A))
    logo()
    icons()
    no_device()
    battery_levels()
