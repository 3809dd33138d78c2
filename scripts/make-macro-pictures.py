#!/usr/bin/env python3
"""Writes the macro editor's action icons (skin/macro/): an arrow down for a press and an arrow up for a
release, each in the normal look and the selected look of an action row
(macro/macro_action_{down,up}_ico_{normal,select}.png).

Drawn like the shared pictures (scripts/make-common-pictures.py), whose PNG writer it uses. Run it again
after changing a picture; the output is committed.
"""
import importlib.util
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MACRO = os.path.join(ROOT, "skin", "macro")

_spec = importlib.util.spec_from_file_location("common_pictures",
                                               os.path.join(ROOT, "scripts", "make-common-pictures.py"))
common = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(common)

SIZE = 18
NORMAL = (0xFF, 0xFF, 0xFF)
SELECTED = (0x9C, 0x89, 0xDA)  # the text colour of a selected action row


def arrow_down(px, py):
    """A shaft and a head pointing down, in 18 x 18 icon units."""
    shaft = 7.5 <= px <= 10.5 and 2 <= py <= 10
    head = 9 <= py <= 16 and abs(px - 9) <= (16 - py)
    return shaft or head


def arrow_up(px, py):
    return arrow_down(px, SIZE - py)


def icon(glyph, colour):
    def pixel(x, y):
        # 4 x 4 supersampling for smooth edges.
        inked = sum(glyph(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
        return (*colour, round(255 * inked / 16))
    return pixel


def main():
    for name, glyph in (("down", arrow_down), ("up", arrow_up)):
        for state, colour in (("normal", NORMAL), ("select", SELECTED)):
            path = os.path.join(MACRO, f"macro_action_{name}_ico_{state}.png")
            common.write_png(path, SIZE, SIZE, icon(glyph, colour))


if __name__ == "__main__":
    main()
