#!/usr/bin/env python3
"""Writes the mouse pictures: a top view of each mouse model (skin/mouse/<model>.png) with its buttons,
side light strips and logo, and a line from each button to the place of its label; the small pictures of
the about panels (skin/About/); and, in each mouse page (skin/XML/DeviceXml), the picture's buttons: one
label per key (key_<n>, the key's function shown as its text), the light strips' LEDs (light_1 to
light_14, 10 x 22 as their light image) and the logo (light 0, 40 x 40).

Only the block of the picture panel "mouse_device_key_light" of each page is rewritten; the rest of the
page is hand-written. Key indexes are the mouse key table's: 0 left, 1 right, 2 middle (wheel), 3 forward,
4 back, 5 DPI +, 6 DPI -, 7 DPI cycle, 8 game mode, 9 M8, 10 fire.
Run it again after changing a picture; the output is committed.
"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_canvas import Canvas, circle_distance, rounded_rect_distance  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The picture fills the panel from its top left corner.
WIDTH, HEIGHT = 780, 440
LABEL_W, LABEL_H, LABEL_GAP = 150, 26, 6
LEFT_LABEL_X, RIGHT_LABEL_X = 30, WIDTH - 30 - LABEL_W
LED_W, LED_H, LED_PITCH = 10, 22, 25
LOGO = 40
ABOUT = 120

LINE = (0x5C, 0x64, 0x72)
DOT = (0xB8, 0xBE, 0xC9)
RECESS = (0x12, 0x14, 0x19)
SEAM = (0x0A, 0x0B, 0x0E)

# Half widths (share of the model's width) along the body from its front (0) to its back (1), for the
# left and the right side; between the points the outline is smooth.
SHAPES = {
    # A symmetric egg, widest behind the middle.
    "classic": ([(0.0, 0.84), (0.40, 0.90), (0.68, 1.0), (1.0, 0.92)], None),
    # Ambidextrous: near straight sides with a slight waist for the grip.
    "ambi": ([(0.0, 0.88), (0.30, 0.90), (0.48, 0.86), (0.72, 0.97), (1.0, 0.92)], None),
    # Right-handed: a thumb groove on the left, the right side swelling under the palm.
    "ergo": ([(0.0, 0.84), (0.30, 0.92), (0.50, 0.84), (0.76, 0.95), (1.0, 0.90)],
             [(0.0, 0.80), (0.38, 0.86), (0.66, 1.0), (1.0, 0.94)]),
    # Small, widest at the palm.
    "compact": ([(0.0, 0.86), (0.42, 0.90), (0.70, 0.98), (1.0, 0.90)], None),
    # Long and slim with parallel sides.
    "slim": ([(0.0, 0.92), (0.25, 0.94), (0.50, 0.90), (0.75, 0.95), (1.0, 0.90)], None),
}

# file of the page, the picture's name, the about picture it is also drawn as (or None), the shape, the
# model's length and width in the picture, its body colour and its accent colour.
MODELS = [
    ("mousedevice", "Vanta07", "about_mouse", "classic", 392, 196, (0x2A, 0x2E, 0x36), (0xE4, 0x57, 0x2E)),
    ("ZETRI", "ZETRI", "ZETRI_mouse", "slim", 404, 176, (0x24, 0x29, 0x31), (0x2E, 0x9C, 0xE4)),
    ("T4416", "T4416", "T4416_mousea", "ergo", 400, 204, (0x2B, 0x2F, 0x37), (0x6C, 0xC2, 0x4A)),
    ("T4416_3311", "T4416_3311", None, "ergo", 400, 204, (0x2B, 0x2F, 0x37), (0xE4, 0xB4, 0x2E)),
    ("T4416_3950", "T4416_3950", None, "ergo", 400, 204, (0x2B, 0x2F, 0x37), (0x6C, 0xC2, 0x4A)),
    ("T4416_3955", "T4416_3955", None, "ergo", 400, 204, (0x2B, 0x2F, 0x37), (0x6C, 0xC2, 0x4A)),
    ("T44161", "T44161", None, "ergo", 400, 204, (0xD8, 0xDB, 0xE0), (0x6C, 0xC2, 0x4A)),
    ("T4406", "T4406", "T4406_mousea", "ambi", 396, 192, (0x26, 0x2A, 0x31), (0xA8, 0x5C, 0xE4)),
    ("T4406_3311", "T4406_3311", None, "ambi", 396, 192, (0x26, 0x2A, 0x31), (0xE4, 0xB4, 0x2E)),
    ("T4406_3950", "T4406_3950", None, "ambi", 396, 192, (0x26, 0x2A, 0x31), (0xA8, 0x5C, 0xE4)),
    ("T4406_3955", "T4406_3955", None, "ambi", 396, 192, (0x26, 0x2A, 0x31), (0xA8, 0x5C, 0xE4)),
    ("T44061", "T44061", None, "ambi", 396, 192, (0xD8, 0xDB, 0xE0), (0xA8, 0x5C, 0xE4)),
    ("T4402", "T4402", "T4402_mousea", "compact", 372, 176, (0x2E, 0x30, 0x35), (0xE4, 0x3E, 0x5C)),
]


def smooth(points, t):
    """The value at t of the smooth curve (Catmull-Rom) through points, level at both ends."""
    padded = [(2 * points[0][0] - points[1][0], points[1][1])] + points + \
             [(2 * points[-1][0] - points[-2][0], points[-2][1])]
    for i in range(1, len(padded) - 2):
        (t0, v0), (t1, v1), (t2, v2), (t3, v3) = padded[i - 1:i + 3]
        if t <= t2 or i == len(padded) - 3:
            u = min(max((t - t1) / (t2 - t1), 0.0), 1.0)
            m1 = (v2 - v0) / (t2 - t0) * (t2 - t1)
            m2 = (v3 - v1) / (t3 - t1) * (t2 - t1)
            return ((2 * u ** 3 - 3 * u ** 2 + 1) * v1 + (u ** 3 - 2 * u ** 2 + u) * m1 +
                    (-2 * u ** 3 + 3 * u ** 2) * v2 + (u ** 3 - u ** 2) * m2)
    return points[-1][1]


def end_cap(t):
    """Rounds the front (bluntly) and the back: 0 at both ends, 1 over the middle."""
    d, power = (1 - 2 * t, 3.4) if t < 0.5 else (2 * t - 1, 2.4)
    return (1 - d ** power) ** (1 / power) if d < 1 else 0.0


class Mouse:
    """One model's outline and the places of its buttons, scaled and placed: the front at top."""

    def __init__(self, shape, length, width, cx, top, scale=1.0):
        self.left_points, right = SHAPES[shape]
        self.right_points = right or self.left_points
        self.length, self.half = length * scale, width / 2 * scale
        self.cx, self.top, self.scale = cx, top, scale

    def t_of(self, y):
        return (y - self.top) / self.length

    def y_of(self, t):
        return self.top + t * self.length

    def edges(self, y, inset=0.0):
        """Left and right edge of the body at height y, inset by the given width (None outside)."""
        t = self.t_of(y)
        top, bottom = self.top + inset, self.top + self.length - inset
        if not (top < y < bottom):
            return None
        ti = (y - top) / (bottom - top)
        cap = end_cap(ti)
        left = self.cx - self.half * smooth(self.left_points, t) * cap + inset
        right = self.cx + self.half * smooth(self.right_points, t) * cap - inset
        return (left, right) if right > left else None

    def s(self, value):
        return value * self.scale

    def split_y(self, x):
        """Where the two main buttons end: a curve that is furthest back at the middle."""
        u = (x - self.cx) / self.half
        return self.y_of(0.40) - self.s(10) * (u * u)

    # Button places, each (left, top, right, bottom) or a circle (cx, cy, r).
    def wheel_slot(self):
        return (self.cx - self.s(12), self.y_of(0.07), self.cx + self.s(12), self.y_of(0.24))

    def wheel(self):
        return (self.cx - self.s(7), self.y_of(0.085), self.cx + self.s(7), self.y_of(0.225))

    def dpi_button(self, n):
        top = self.y_of(0.25 + n * 0.05)
        return (self.cx - self.s(7), top, self.cx + self.s(7), top + self.s(16))

    def dpi_cycle(self):
        return (self.cx, self.y_of(0.375), self.s(9))

    def game_mode(self):
        top = self.y_of(0.425)
        return (self.cx - self.s(9), top, self.cx + self.s(9), top + self.s(14))

    def fire(self):
        left, _ = self.edges(self.y_of(0.12))
        return (left + self.s(20), self.y_of(0.12), self.s(8))

    def side_button(self, t0, t1):
        y0, y1 = self.y_of(t0), self.y_of(t1)
        left = min(self.edges(y0)[0], self.edges(y1)[0])
        return (left - self.s(4), y0, left + self.s(10), y1)

    def side_buttons(self):
        return {9: self.side_button(0.22, 0.28), 3: self.side_button(0.30, 0.375), 4: self.side_button(0.39, 0.465)}

    def logo(self):
        return (self.cx, self.y_of(0.76))

    def leds(self):
        """The side strips: 7 LEDs down each side behind the side buttons, right side first; each the
        LED's top left corner."""
        places = []
        for side in (1, 0):
            for n in range(7):
                top = self.y_of(0.52) + n * LED_PITCH
                centre = top + LED_H / 2
                left, right = self.edges(centre)
                x = right - 6 - LED_W if side else left + 6
                places.append((int(round(x)), int(round(top))))
        return places

    def targets(self):
        """Where each key's line ends on the picture."""
        wheel = self.wheel()
        places = {
            0: (self.cx - self.half * 0.45, self.y_of(0.18)),
            1: (self.cx + self.half * 0.42, self.y_of(0.09)),
            2: (wheel[2], (wheel[1] + wheel[3]) / 2),
            5: (self.dpi_button(0)[2], (self.dpi_button(0)[1] + self.dpi_button(0)[3]) / 2),
            6: (self.dpi_button(1)[2], (self.dpi_button(1)[1] + self.dpi_button(1)[3]) / 2),
            7: (self.dpi_cycle()[0] + self.dpi_cycle()[2], self.dpi_cycle()[1]),
            8: (self.game_mode()[2], (self.game_mode()[1] + self.game_mode()[3]) / 2),
            10: (self.fire()[0] - self.fire()[2], self.fire()[1]),
        }
        for key, (left, top, right, bottom) in self.side_buttons().items():
            places[key] = (left, (top + bottom) / 2)
        return places


# The labels: left column and right column, top to bottom.
LEFT_KEYS = [10, 0, 9, 3, 4]
RIGHT_KEYS = [1, 2, 5, 6, 7, 8]


def label_boxes(mouse):
    """Each key's label (left, top): beside its button where the column leaves room, else just below the
    label above it."""
    boxes = {}
    targets = mouse.targets()
    for keys, x in ((LEFT_KEYS, LEFT_LABEL_X), (RIGHT_KEYS, RIGHT_LABEL_X)):
        lowest = 8
        for key in keys:
            top = max(int(round(targets[key][1] - LABEL_H / 2)), lowest)
            boxes[key] = (x, top)
            lowest = top + LABEL_H + LABEL_GAP
    return boxes


def body_colour(mouse, base):
    def colour(x, y):
        edges = mouse.edges(y)
        if edges is None:
            return base
        left, right = edges
        u = (x - (left + right) / 2) / max((right - left) / 2, 1.0)
        light = 0.78 + 0.34 * math.sqrt(max(1.0 - u * u, 0.0))
        if y < mouse.split_y(x):
            light += 0.06  # the main buttons stand a little higher
        return tuple(min(255, int(c * light)) for c in base)
    return colour


def draw_mouse(canvas, mouse, body, accent, lights=True):
    s = mouse.s
    top, bottom = mouse.top, mouse.top + mouse.length
    canvas.fill_spans(top, bottom, mouse.edges, accent)  # the model's colour outlines it
    canvas.fill_spans(top + s(2), bottom - s(2), lambda y: mouse.edges(y, s(2)), body_colour(mouse, body))
    # The seams of the two main buttons.
    seam_top, seam_bottom = mouse.split_y(mouse.cx), top + s(3)
    canvas.line([(mouse.cx, seam_bottom), (mouse.cx, seam_top)], max(s(1.4), 0.8), SEAM)
    curve = []
    for i in range(41):
        y_probe = mouse.y_of(0.40)
        edges = mouse.edges(y_probe, s(3))
        x = edges[0] + (edges[1] - edges[0]) * i / 40
        curve.append((x, mouse.split_y(x)))
    canvas.line(curve, max(s(1.4), 0.8), SEAM)
    # The wheel in its slot, the DPI buttons, the DPI cycle button and the game-mode button.
    slot, wheel = mouse.wheel_slot(), mouse.wheel()
    canvas.fill(slot, lambda x, y: rounded_rect_distance(x, y, *slot, s(8)), SEAM)
    ridges = lambda x, y: (0x3A, 0x3F, 0x48) if int((y - wheel[1]) / max(s(4), 1)) % 2 else (0x4A, 0x50, 0x5B)
    canvas.fill(wheel, lambda x, y: rounded_rect_distance(x, y, *wheel, s(6)), ridges)
    canvas.fill(wheel, lambda x, y: abs(rounded_rect_distance(x, y, *wheel, s(6))) - s(0.8), accent, 0.7)
    for n in (0, 1):
        box = mouse.dpi_button(n)
        canvas.fill(box, lambda x, y: rounded_rect_distance(x, y, *box, s(4)), (0x5A, 0x61, 0x6D))
    cx, cy, r = mouse.dpi_cycle()
    canvas.fill((cx - r, cy - r, cx + r, cy + r), lambda x, y: circle_distance(x, y, cx, cy, r), (0x5A, 0x61, 0x6D))
    canvas.fill((cx - r, cy - r, cx + r, cy + r), lambda x, y: abs(circle_distance(x, y, cx, cy, r - s(1.5))) - s(1),
                accent)
    box = mouse.game_mode()
    canvas.fill(box, lambda x, y: rounded_rect_distance(x, y, *box, s(4)), (0x5A, 0x61, 0x6D))
    # The fire key on the left button and the side buttons under the thumb.
    fx, fy, fr = mouse.fire()
    canvas.fill((fx - fr, fy - fr, fx + fr, fy + fr), lambda x, y: circle_distance(x, y, fx, fy, fr), (0xC8, 0x3A, 0x3A))
    for box in mouse.side_buttons().values():
        canvas.fill(box, lambda x, y: rounded_rect_distance(x, y, *box, s(4)), SEAM)
        inner = (box[0] + s(1.2), box[1] + s(1.2), box[2] - s(1.2), box[3] - s(1.2))
        canvas.fill(inner, lambda x, y: rounded_rect_distance(x, y, *inner, s(3)), (0x4C, 0x52, 0x5D))
    # The recesses the lights shine from: the logo and, on the page's picture, the side strips.
    lx, ly = mouse.logo()
    canvas.fill((lx - s(24), ly - s(24), lx + s(24), ly + s(24)), lambda x, y: circle_distance(x, y, lx, ly, s(23)),
                RECESS)
    if not lights:
        canvas.fill((lx - s(20), ly - s(20), lx + s(20), ly + s(20)),
                    lambda x, y: abs(circle_distance(x, y, lx, ly, s(16))) - s(2), accent)
        return
    for x, y in mouse.leds():
        box = (x - 2, y - 2, x + LED_W + 2, y + LED_H + 2)
        canvas.fill(box, lambda px, py: rounded_rect_distance(px, py, *box, 3), RECESS)


def leader(mouse, boxes, key):
    """The line from a key's label to its button: out of the label level, then straight to the button."""
    x, y = boxes[key]
    start = (x + LABEL_W if x < mouse.cx else x, y + LABEL_H / 2)
    knee = (start[0] + (24 if start[0] < mouse.cx else -24), start[1])
    return [start, knee, mouse.targets()[key]]


def draw_lines(canvas, mouse, boxes):
    for key in boxes:
        points = leader(mouse, boxes, key)
        canvas.line(points, 1.3, LINE)
        tx, ty = points[-1]
        canvas.fill((tx - 4, ty - 4, tx + 4, ty + 4), lambda px, py: circle_distance(px, py, tx, ty, 3), DOT)


def page_mouse(shape, length, width):
    return Mouse(shape, length, width, WIDTH / 2, (HEIGHT - length) / 2)


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def check_places(name, mouse, boxes):
    """No label covers another or a light, no line runs under a light, and every label and light lies
    inside the picture."""
    labels = [(x, y, x + LABEL_W, y + LABEL_H) for x, y in boxes.values()]
    lights = [(x, y, x + LED_W, y + LED_H) for x, y in mouse.leds()]
    lx, ly = mouse.logo()
    lights.append((lx - LOGO / 2, ly - LOGO / 2, lx + LOGO / 2, ly + LOGO / 2))
    for i, a in enumerate(labels + lights):
        assert 0 <= a[0] and a[2] <= WIDTH and 0 <= a[1] and a[3] <= HEIGHT, (name, a)
        for b in (labels + lights)[i + 1:]:
            assert not overlaps(a, b), (name, a, b)
    for key in boxes:
        points = leader(mouse, boxes, key)
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            for step in range(101):
                x, y = x0 + (x1 - x0) * step / 100, y0 + (y1 - y0) * step / 100
                for light in lights:
                    assert not overlaps((x - 3, y - 3, x + 3, y + 3), light), (name, key, light)


def buttons_xml(picture, mouse, boxes):
    key_style = ('bkcolor="#FF2A2F38" hotbkcolor="#FF3A404C" bordercolor="#FF414855" bordersize="1" '
                 'borderround="4,4" textcolor="#FFE6E8EC" textpadding="6,0,6,0" font="20" endellipsis="true" '
                 # The key being edited is framed, as on the keyboard, its frame kept 2 px wide.
                 "keysetimage=\"file='keyboard/keyset.png' corner='2,2,2,2'\"")
    lines = [f"          <SelectPanel name=\"mouse_device_key_light\" bkimage=\"file='mouse/{picture}.png' "
             f"dest='0,0,{WIDTH},{HEIGHT}'\">"]
    for key in sorted(boxes):
        x, y = boxes[key]
        lines.append(f'        <DeviceKeyButton name="key_{key}" float="true" pos="{x},{y},{x + LABEL_W},'
                     f'{y + LABEL_H}" {key_style}/>')
    for n, (x, y) in enumerate(mouse.leds(), start=1):
        lines.append(f'        <DeviceKeyButton name="light_{n}" float="true" pos="{x},{y},{x + LED_W},{y + LED_H}" '
                     f'bkcolor="#22FFFFFF" borderround="3,3" lightimage="light/zone_10x22.png"/>')
    lx, ly = (int(round(v - LOGO / 2)) for v in mouse.logo())
    lines.append(f'        <DeviceKeyButton name="logo_key" userdata="light_0" tooltip="logo" float="true" '
                 f'pos="{lx},{ly},{lx + LOGO},{ly + LOGO}" bkcolor="#22FFFFFF" borderround="20,20" '
                 f'lightimage="light/zone_{LOGO}x{LOGO}.png"/>')
    lines.append("          </SelectPanel>")
    return "\n".join(lines) + "\n"


def rewrite_page(file, block):
    path = os.path.join(ROOT, "skin", "XML", "DeviceXml", file + ".xml")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    pattern = re.compile(r"^ *<SelectPanel name=\"mouse_device_key_light\".*?</SelectPanel>\n", re.S | re.M)
    assert len(pattern.findall(text)) == 1, path
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(pattern.sub(lambda _: block, text))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    drawn = {}
    for file, picture, about, shape, length, width, body, accent in MODELS:
        mouse = page_mouse(shape, length, width)
        boxes = label_boxes(mouse)
        check_places(file, mouse, boxes)
        key = (shape, length, width, body, accent)
        if key not in drawn:
            canvas = Canvas(WIDTH, HEIGHT)
            draw_mouse(canvas, mouse, body, accent)
            draw_lines(canvas, mouse, boxes)
            drawn[key] = canvas.png()
        write(os.path.join(ROOT, "skin", "mouse", picture + ".png"), drawn[key])
        rewrite_page(file, buttons_xml(picture, mouse, boxes))
        if about:
            scale = (ABOUT - 8) / length
            small = Mouse(shape, length, width, ABOUT / 2, 4, scale)
            canvas = Canvas(ABOUT, ABOUT)
            draw_mouse(canvas, small, body, accent, lights=False)
            write(os.path.join(ROOT, "skin", "About", about + ".png"), canvas.png())


if __name__ == "__main__":
    main()
