#!/usr/bin/env python3
"""Writes the shared pictures of the skin (skin/common/): the device-tab icons of every device kind in
their four states (common/device_ico/<kind>_device_{normal,selected,synchro_normal,synchro_selected}.png)
and the seven-colour preview of the colour window (common/base1.png).

The shapes are drawn from simple geometry with 4 x 4 supersampling. Run it again after changing a
picture; the output is committed.
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COMMON = os.path.join(ROOT, "skin", "common")

SIZE = 48
GREY = (0x8A, 0x93, 0xA3)
ACCENT = (0xE4, 0x57, 0x2E)
TILE = (0x2A, 0x2F, 0x38)
SYNC = (0x4C, 0xAF, 0x50)


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), straight alpha."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)


def rounded_box(px, py, left, top, right, bottom, radius):
    cx = min(max(px, left + radius), right - radius)
    cy = min(max(py, top + radius), bottom - radius)
    return (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2 and left <= px <= right and top <= py <= bottom


def ellipse(px, py, cx, cy, rx, ry):
    return ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1.0


def ring(px, py, cx, cy, outer, inner):
    d = (px - cx) ** 2 + (py - cy) ** 2
    return inner ** 2 <= d <= outer ** 2


# Each glyph says whether a point (in 48 x 48 icon units) is inked.
def keyboard(px, py):
    if not rounded_box(px, py, 5, 15, 43, 33, 3):
        return False
    # Key holes on a 5-unit grid, a space bar in the last row.
    if 8 <= py < 26:
        return not ((px - 7.5) % 5 < 3.2 and (py - 18) % 5 < 3.2 and 7.5 <= px < 40)
    if 27 <= py < 30:
        return not (15 <= px <= 33)
    return True


def mouse(px, py):
    if not ellipse(px, py, 24, 24, 11, 17):
        return False
    split = abs(px - 24) < 0.8 and py < 19
    wheel = abs(px - 24) < 1.6 and 11 <= py <= 16
    return not (split or wheel or (abs(py - 19) < 0.8))


def hard_pad(px, py):
    return rounded_box(px, py, 4, 12, 44, 36, 2) and not rounded_box(px, py, 7, 15, 41, 33, 1)


def soft_pad(px, py):
    return rounded_box(px, py, 4, 12, 44, 36, 7)


def headset(px, py):
    band = ring(px, py, 24, 26, 16, 13) and py <= 27
    cups = rounded_box(px, py, 6, 24, 14, 38, 3) or rounded_box(px, py, 34, 24, 42, 38, 3)
    return band or cups


def hub(px, py):
    if not rounded_box(px, py, 6, 14, 42, 34, 4):
        return False
    return not any(ellipse(px, py, cx, 24, 3, 3) for cx in (15, 24, 33))


def unknown(px, py):
    return ring(px, py, 24, 24, 16, 12.5) or ellipse(px, py, 24, 24, 3, 3)


KINDS = {"kb": keyboard, "ms": mouse, "hard_mp": hard_pad, "soft_mp": soft_pad, "hd": headset, "hub": hub,
         "unknow": unknown}


def icon(glyph, selected, synchro):
    samples = [(i + 0.5) / 4 for i in range(4)]

    def pixel(x, y):
        ink = sum(glyph(x + sx, y + sy) for sx in samples for sy in samples) / 16.0
        dot = synchro and sum(ellipse(x + sx, y + sy, 41, 7, 4.5, 4.5) for sx in samples for sy in samples) / 16.0
        tile = 1.0 if selected and rounded_box(x + 0.5, y + 0.5, 0, 0, 47, 47, 6) else 0.0
        colour = ACCENT if selected else GREY
        # Layers from the back: the selected tile, the glyph, the synchronisation dot.
        r, g, b, a = (*TILE, tile) if tile else (0, 0, 0, 0.0)
        for layer, cover in ((colour, ink), (SYNC, dot or 0.0)):
            if cover <= 0:
                continue
            out_a = cover + a * (1 - cover)
            mix = lambda c_top, c_back: (c_top * cover + c_back * a * (1 - cover)) / out_a
            r, g, b, a = mix(layer[0], r), mix(layer[1], g), mix(layer[2], b), out_a
        return (int(round(r)), int(round(g)), int(round(b)), int(round(a * 255)))

    return pixel


def seven_colours(width, height):
    """A hue sweep from red through the spectrum, as the colour window shows for seven-colour mode."""
    def pixel(x, y):
        hue = x / max(1, width - 1) * 300.0
        c, h = 1.0, hue / 60.0
        xx = c * (1 - abs(h % 2 - 1))
        r, g, b = [(c, xx, 0), (xx, c, 0), (0, c, xx), (0, xx, c), (xx, 0, c), (c, 0, xx)][min(5, int(h))]
        return (int(r * 255), int(g * 255), int(b * 255), 255)
    return pixel


def main():
    for stem, glyph in KINDS.items():
        for state, selected, synchro in (("normal", False, False), ("selected", True, False),
                                         ("synchro_normal", False, True), ("synchro_selected", True, True)):
            path = os.path.join(COMMON, "device_ico", f"{stem}_device_{state}.png")
            write_png(path, SIZE, SIZE, icon(glyph, selected, synchro))
    write_png(os.path.join(COMMON, "base1.png"), 64, 24, seven_colours(64, 24))


if __name__ == "__main__":
    main()
