#!/usr/bin/env python3
"""Writes the pictures of the skin's small controls: the check box in its two states
(Control/check_{off,on}.png) and the glyph buttons of the macro editor, drawn as pictures because the
fonts carry no such glyphs: move to the top and to the bottom of the action list, and rename a macro
(macro/macro_btn_{top,bottom,rename}_{normal,hot,disabled}.png), and the main window's maximise and restore
buttons beside its minimise and close pictures (common/{max,restore}.png).

Drawn like the shared pictures (scripts/make-common-pictures.py), whose PNG writer it uses. Run it again
after changing a picture; the output is committed.
"""
import importlib.util
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIN = os.path.join(ROOT, "skin")

_spec = importlib.util.spec_from_file_location("common_pictures",
                                               os.path.join(ROOT, "scripts", "make-common-pictures.py"))
common = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(common)

CHECK_SIZE = 18
GLYPH_SIZE = 16
BORDER = (0x8A, 0x93, 0xA3)
BOX = (0x2A, 0x2F, 0x38)
ACCENT = (0xE4, 0x57, 0x2E)
WHITE = (0xFF, 0xFF, 0xFF)
# The text colours of the macro editor's buttons: normal, hot and disabled.
GLYPH_STATES = (("normal", (0xE6, 0xE8, 0xEC)), ("hot", WHITE), ("disabled", (0x6B, 0x72, 0x80)))
# The caption buttons: 40 x 40, a 12 x 12 sign in the middle, in the caption's text colour (as min.png, close.png).
CAPTION_SIZE = 40
CAPTION = (0xB8, 0xBE, 0xC9)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return ((px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2) ** 0.5


def supersampled(width, height, colour_at):
    """colour_at(x, y) -> (r, g, b, a) or None; 4 x 4 samples per pixel, straight alpha out."""
    def pixel(x, y):
        r = g = b = a = 0
        for i in range(4):
            for j in range(4):
                c = colour_at(x + (i + 0.5) / 4, y + (j + 0.5) / 4)
                if c is None:
                    continue
                r, g, b, a = r + c[0] * c[3], g + c[1] * c[3], b + c[2] * c[3], a + c[3]
        if a == 0:
            return (0, 0, 0, 0)
        return (round(r / a), round(g / a), round(b / a), round(a / 16))
    return pixel


def check_box(checked):
    def colour_at(px, py):
        s = CHECK_SIZE
        if not common.rounded_box(px, py, 0.5, 0.5, s - 0.5, s - 0.5, 3.5):
            return None
        inner = common.rounded_box(px, py, 2, 2, s - 2, s - 2, 2.5)
        if not checked:
            return (*BOX, 255) if inner else (*BORDER, 255)
        tick = min(segment_distance(px, py, 4.5, 9.5, 7.5, 12.5), segment_distance(px, py, 7.5, 12.5, 13.5, 5.5))
        return (*WHITE, 255) if tick <= 1.25 else (*ACCENT, 255)
    return supersampled(CHECK_SIZE, CHECK_SIZE, colour_at)


def arrow_to_bar(px, py):
    """An arrow pointing up to a bar, in 16 x 16 units."""
    bar = 1.5 <= py <= 3.5 and 2 <= px <= 14
    head = 5 <= py <= 10 and abs(px - 8) <= (py - 5) + 0.5
    shaft = 7 <= px <= 9 and 9 <= py <= 14.5
    return bar or head or shaft


def arrow_to_bottom(px, py):
    return arrow_to_bar(px, GLYPH_SIZE - py)


def pencil(px, py):
    """A pencil drawn from the upper right to its point at the lower left."""
    body = segment_distance(px, py, 12.5, 3.5, 5.5, 10.5) <= 2.2
    point = px + (GLYPH_SIZE - py) <= 6.2 and px >= 1.5 and py <= 14.5 and px - py >= -13.5
    return body or point


def square_outline(px, py, left, top, size):
    """A square's 1.5 px frame."""
    inside = left <= px <= left + size and top <= py <= top + size
    hole = left + 1.5 < px < left + size - 1.5 and top + 1.5 < py < top + size - 1.5
    return inside and not hole


def maximise(px, py):
    return square_outline(px, py, 14, 14, 12)


def restore(px, py):
    """A window in front of another: the front square whole, the back one only where it shows."""
    front = square_outline(px, py, 14, 17, 9)
    behind = square_outline(px, py, 17, 14, 9) and not (14 <= px <= 23 and 17 <= py <= 26)
    return front or behind


def glyph(draw, colour):
    return supersampled(GLYPH_SIZE, GLYPH_SIZE, lambda x, y: (*colour, 255) if draw(x, y) else None)


def main():
    for state, checked in (("off", False), ("on", True)):
        common.write_png(os.path.join(SKIN, "Control", f"check_{state}.png"), CHECK_SIZE, CHECK_SIZE,
                         check_box(checked))
    for name, draw in (("top", arrow_to_bar), ("bottom", arrow_to_bottom), ("rename", pencil)):
        for state, colour in GLYPH_STATES:
            common.write_png(os.path.join(SKIN, "macro", f"macro_btn_{name}_{state}.png"), GLYPH_SIZE, GLYPH_SIZE,
                             glyph(draw, colour))
    for name, draw in (("max", maximise), ("restore", restore)):
        common.write_png(os.path.join(SKIN, "common", f"{name}.png"), CAPTION_SIZE, CAPTION_SIZE,
                         supersampled(CAPTION_SIZE, CAPTION_SIZE, lambda x, y, d=draw: (*CAPTION, 255) if d(x, y) else None))


if __name__ == "__main__":
    main()
