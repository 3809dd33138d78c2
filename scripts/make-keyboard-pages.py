#!/usr/bin/env python3
"""Writes the keyboard device pages (skin/XML/DeviceXml) and their pictures (skin/keyboard/), and the light
images of the light zones the hand-written mouse, mouse pad and headset pages draw (skin/light/).

Every key index of the keyboard key table that names a key (0-125 but 104) gets a "DeviceKeyButton"
named key_<index>, whose user data light_<led> names the LED the keyboard reports for that key.
A light image is white; the button tints it with the LED's colour and brightness, so its alpha alone shapes
the light. Each is written at the size it is drawn, so it is drawn unscaled.
Run it again after changing a layout; the output is committed.
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (key index, label, width in key units); None is a gap of that width.
ROWS = [
    [(0, "Esc", 1), None, (1, "F1", 1), (2, "F2", 1), (3, "F3", 1), (4, "F4", 1), 0.5, (5, "F5", 1), (6, "F6", 1),
     (7, "F7", 1), (8, "F8", 1), 0.5, (9, "F9", 1), (10, "F10", 1), (11, "F11", 1), (12, "F12", 1), 0.25,
     (13, "PrtSc", 1), (14, "ScrLk", 1), (15, "Pause", 1), 0.25, (16, "GM", 1), (17, "Mute", 1), (18, "Vol-", 1),
     (19, "Vol+", 1)],
    [(21, "`", 1), (22, "1", 1), (23, "2", 1), (24, "3", 1), (25, "4", 1), (26, "5", 1), (27, "6", 1), (28, "7", 1),
     (29, "8", 1), (30, "9", 1), (31, "0", 1), (32, "-", 1), (33, "=", 1), (34, "Back", 2), 0.25, (35, "Ins", 1),
     (36, "Home", 1), (37, "PgUp", 1), 0.25, (38, "Num", 1), (39, "/", 1), (40, "*", 1), (41, "-", 1)],
    [(42, "Tab", 1.5), (43, "Q", 1), (44, "W", 1), (45, "E", 1), (46, "R", 1), (47, "T", 1), (48, "Y", 1),
     (49, "U", 1), (50, "I", 1), (51, "O", 1), (52, "P", 1), (53, "[", 1), (54, "]", 1), (55, "\\", 1.5), 0.25,
     (56, "Del", 1), (57, "End", 1), (58, "PgDn", 1), 0.25, (59, "7", 1), (60, "8", 1), (61, "9", 1),
     (119, "+", 1, 2)],
    [(63, "Caps", 1.75), (64, "A", 1), (65, "S", 1), (66, "D", 1), (67, "F", 1), (68, "G", 1), (69, "H", 1),
     (70, "J", 1), (71, "K", 1), (72, "L", 1), (73, ";", 1), (74, "'", 1), (62, "#", 1), (75, "Enter", 1.25), 3.5,
     (76, "4", 1), (77, "5", 1), (78, "6", 1)],
    [(84, "Shift", 1.25), (102, "\\", 1), (85, "Z", 1), (86, "X", 1), (87, "C", 1), (88, "V", 1), (89, "B", 1),
     (90, "N", 1), (91, "M", 1), (92, ",", 1), (93, ".", 1), (94, "/", 1), (100, "Ro", 1), (95, "Shift", 1.75), 1.25,
     (96, "↑", 1), 1.25, (97, "1", 1), (98, "2", 1), (99, "3", 1), (118, "Ent", 1, 2)],
    [(105, "Ctrl", 1.25), (106, "Win", 1.25), (107, "Alt", 1.25), (80, "Mu", 1), (108, "Space", 3), (79, "Hen", 1),
     (83, "Kana", 1), (109, "Alt", 1), (125, "Win", 1), (110, "Fn", 1), (111, "Menu", 1), (112, "Ctrl", 1.25), 0.25,
     (113, "←", 1), (114, "↓", 1), (115, "→", 1), 0.25, (116, "0", 2), (117, ".", 1)],
]
# Keycaps whose labels do not fit the key font ("2", 14 px) at 100 % scaling in either language's face: the
# main window's 12 px MiSans ("20"), or its 8 px one ("31") for the widest labels on a one-unit key.
SMALL_KEY_FONTS = {13: 20, 14: 20, 15: 31, 17: 20, 36: 31, 37: 20, 38: 20, 58: 20, 79: 20, 80: 20, 81: 20, 82: 20,
                   83: 20, 111: 31, 113: 20, 114: 20, 115: 20}
# The column of extra keys left of the main block, top to bottom.
SIDE_KEYS = [(20, "App2"), (120, "M1"), (121, "M2"), (122, "M3"), (123, "M4"), (124, "M5")]
# International keys below the main block.
EXTRA_ROW = [(101, "Yen"), (103, "Kp,"), (81, "Hanja"), (82, "Hangul")]

MODELS = [
    # file, comment name, key pitch, body colour, key colour, key text colour
    ("keyboarddevice", "5820 QX", 33, (0x1E, 0x22, 0x29), "#FF2C323C", "#FFD9DDE3"),
    ("6194", "6194", 32, (0x26, 0x1F, 0x1C), "#FF3A302B", "#FFF0E4D8"),
]


def led_of(key):
    """The LED the simulated and shipped keyboards report for a key: keys are numbered in key order."""
    return key if key < 104 else key - 1


def key_positions(pitch):
    gap = 3
    origin_x = int(pitch * 1.5)
    origin_y = 14
    keys = []
    for row, items in enumerate(ROWS):
        x = 0.0
        y = row + (0.4 if row > 0 else 0)
        for item in items:
            if item is None:
                x += 1
                continue
            if isinstance(item, (int, float)):
                x += item
                continue
            index, label, width = item[0], item[1], item[2]
            height = item[3] if len(item) > 3 else 1
            keys.append((index, label, origin_x + int(x * pitch), origin_y + int(y * pitch),
                         int(width * pitch) - gap, int(height * pitch) - gap))
            x += width
    for row, (index, label) in enumerate(SIDE_KEYS):
        y = row + (0.4 if row > 0 else 0)
        keys.append((index, label, 8, origin_y + int(y * pitch), int(pitch * 1.25) - gap, pitch - gap))
    extra_y = origin_y + int(6.6 * pitch)
    for column, (index, label) in enumerate(EXTRA_ROW):
        keys.append((index, label, origin_x + int(column * 1.25 * pitch), extra_y, int(pitch * 1.25) - gap,
                     pitch - gap))
    return keys


def png(width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *pixel(x, y)) for x in range(width)) for y in range(height))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def body_picture(width, height, colour, pitch):
    r, g, b = colour
    def pixel(x, y):
        edge = min(x, y, width - 1 - x, height - 1 - y)
        if edge < 2:
            return (0x55, 0x5C, 0x68, 255)
        # A faint stripe marks the macro column.
        if x < int(pitch * 1.5) - 4 and 10 < y < height - 10:
            return (min(r + 10, 255), min(g + 10, 255), min(b + 10, 255), 255)
        return (r, g, b, 255)
    return png(width, height, pixel)


def frame_picture(size, colour):
    def pixel(x, y):
        edge = min(x, y, size - 1 - x, size - 1 - y)
        return colour if edge < 2 else (0, 0, 0, 0)
    return png(size, size, pixel)


# Corner radius of a key's light, as the key's borderround="3,3" rounds the keycap.
KEY_CORNER = 1.5
# Light zones of the hand-written pages: (file under skin/, width, height, corner radius). The zones are
# rounded by their borderround, whose values are the corner's diameters.
ZONE_LIGHTS = [
    ("light/zone_10x22.png", 10, 22, 1.5),   # the mice's side strips
    ("light/zone_40x40.png", 40, 40, 10),    # the mice's logo
    ("light/zone_24x24.png", 24, 24, 6),     # the mouse pad's and the headset's LEDs
]


def inside_distance(x, y, width, height, radius):
    """How far the point lies inside a rounded rectangle of the size (negative outside)."""
    dx = max(radius - x, x - (width - radius), 0.0)
    dy = max(radius - y, y - (height - radius), 0.0)
    if dx > 0 and dy > 0:
        return radius - math.hypot(dx, dy)
    return min(x, y, width - x, height - y)


def light_png(width, height, radius, opacity):
    """A white light image whose alpha is opacity(distance inside the shape) at each pixel's centre."""
    def pixel(x, y):
        d = inside_distance(x + 0.5, y + 0.5, width, height, radius)
        coverage = min(max(d + 0.5, 0.0), 1.0)
        return (255, 255, 255, int(round(255 * coverage * opacity(d))))
    return png(width, height, pixel)


def key_light(width, height):
    """A backlight along the keycap's edges: light spilling around the cap, fading within a few pixels, and
    a faint tint of the face. Unlit (black) it is a dark keycap edge; the face and its label stay readable
    both ways."""
    return light_png(width, height, KEY_CORNER, lambda d: max(0.94 * math.exp(-(max(d, 0.5) - 0.5) / 1.8), 0.07))


def zone_light(width, height, radius):
    """A light zone lit all over, with a soft pixel-wide edge."""
    return light_png(width, height, radius, lambda d: min(max(d / 1.5, 0.0), 1.0))


def key_light_name(file, width, height):
    return f"keyboard/{file}_light_{width}x{height}.png"


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def page_xml(file, name, pitch, key_colour, text_colour, picture, width, height):
    buttons = []
    for index, label, x, y, w, h in sorted(key_positions(pitch)):
        buttons.append(
            f'          <DeviceKeyButton name="key_{index}" userdata="light_{led_of(index)}" float="true" '
            f'pos="{x},{y},{x + w},{y + h}" text="{escape(label)}" font="{SMALL_KEY_FONTS.get(index, 2)}" '
            f'textcolor="{text_colour}" '
            f'bkcolor="{key_colour}" hotbkcolor="#FF46505E" borderround="3,3" '
            f'lightimage="{key_light_name(file, w, h)}" '
            f'keysetimage="keyboard/keyset.png" keyunsetimage="keyboard/keyunset.png"/>')
    options = []
    for n, rate in enumerate(("125Hz", "250Hz", "500Hz", "1000Hz")):
        options.append(f'            <Option name="polling_rate_option_{n}" group="kb_polling_rate" width="76" '
                       f'text="{rate}" style="kb_option"/>')
    delays = []
    for n in range(4):
        delays.append(f'            <Option name="repeat_delay_check_{n}" group="kb_repeat_delay" width="56" '
                      f'text="{(n + 1) * 250}" style="kb_option"/>')
    return f'''<?xml version="1.0" encoding="utf-8"?>
<!-- Device page of {name}. Written by scripts/make-keyboard-pages.py. -->
<Window>
  <Style name="kb_option" value="height=&quot;28&quot; textcolor=&quot;#FFB8BEC9&quot; selectedtextcolor=&quot;#FFFFFFFF&quot; bkcolor=&quot;#FF2A2F38&quot; selectedbkcolor=&quot;#FFE4572E&quot; hotbkcolor=&quot;#FF353B46&quot; borderround=&quot;4,4&quot; font=&quot;2&quot;" shared="false"/>
  <TolvarenKeyboardDevice>
    <!-- The picture, the options and the profile panel on the left; the lighting panel on the right, in the
         room the key-set panel takes while a key is edited. -->
    <HorizontalLayout name="kb_device" width="1200" inset="12,8,0,0" childpadding="12">
      <VerticalLayout width="816" childpadding="8">
        <Label name="text_test" visible="false"/>
        <!-- The function pages that the tabs below switch between: the keyboard with its key page and its
             options page ("Other"), system (not offered on a keyboard), macros, and about (beside the lighting
             on a keyboard). -->
        <TabLayout name="device_function_switch" height="431">
        <VerticalLayout childpadding="8">
        <SelectPanel name="keyboard_device_key_light" width="{width}" height="{height}" bkimage="{picture}">
{chr(10).join(buttons)}
        </SelectPanel>
        <TabLayout name="device_key_function_switch" height="150">
          <VerticalLayout>
            <HorizontalLayout name="keyset_cofig_menu" height="0" visible="false"/>
            <Button name="reset_allbutton_btn" width="170" height="30" text="reset_allbutton_text" resourcetext="true" textcolor="#FFB8BEC9" hottextcolor="#FFFFFFFF" bkcolor="#FF2A2F38" hotbkcolor="#FF353B46" pushedbkcolor="#FF414855" borderround="4,4" font="2"/>
          </VerticalLayout>
          <Control/>
        <VerticalLayout name="keyboard_option_layout" childpadding="8">
          <HorizontalLayout height="28" childpadding="6">
            <Label width="120" text="polling_rate_text" resourcetext="true" textcolor="#FFE6E8EC" font="2"/>
{chr(10).join(options)}
          </HorizontalLayout>
          <HorizontalLayout height="28" childpadding="6">
            <Option name="winlockflag_option" width="150" text="win_lock_text" resourcetext="true" style="kb_option"/>
            <Option name="wflag_option" width="150" text="w_flag_text" resourcetext="true" style="kb_option"/>
            <Option name="6flag_option" width="150" text="six_key_text" resourcetext="true" style="kb_option"/>
          </HorizontalLayout>
          <HorizontalLayout height="28" childpadding="6">
            <Label width="120" text="repeat_rate_text" resourcetext="true" textcolor="#FFE6E8EC" font="2"/>
            <Slider name="repeat_rate_slider" width="240" style="rgb_slider" min="0" max="31"/>
            <Label name="repeat_delay_time_label1" width="180" textcolor="#FFE6E8EC" font="2"/>
{chr(10).join(delays)}
          </HorizontalLayout>
          <RichEdit name="repeat_input_richedit" height="28" width="600" textcolor="#FFE6E8EC" bkcolor="#FF2A2F38" multiline="false"/>
        </VerticalLayout>
        </TabLayout>
        </VerticalLayout>
        <Control/>
        <VerticalLayout name="MacroSetUI">
          <MacroSetControlUI/>
        </VerticalLayout>
        <Control/>
        </TabLayout>
        <DeviceProfile name="DeviceProfileItem" height="150">
          <DeviceProfileUI/>
        </DeviceProfile>
      </VerticalLayout>
      <VerticalLayout width="312" childpadding="8">
        <LightControl name="LightControlItem" height="428">
          <LightSetControlUI/>
        </LightControl>
        <AboutControl name="AboutControlItem" height="150">
          <AboutControlUI/>
        </AboutControl>
      </VerticalLayout>
    </HorizontalLayout>
    <VerticalLayout name="KeySetUI" visible="false">
      <KeySetControl name="KeySetControlItem">
        <KeySetControlUI/>
      </KeySetControl>
    </VerticalLayout>
  </TolvarenKeyboardDevice>
</Window>
'''


def main():
    pictures = os.path.join(ROOT, "skin", "keyboard")
    os.makedirs(pictures, exist_ok=True)
    with open(os.path.join(pictures, "keyset.png"), "wb") as f:
        f.write(frame_picture(32, (0xE4, 0x57, 0x2E, 255)))
    with open(os.path.join(pictures, "keyunset.png"), "wb") as f:
        f.write(frame_picture(32, (0xFF, 0xFF, 0xFF, 255)))
    os.makedirs(os.path.join(ROOT, "skin", "light"), exist_ok=True)
    for path, w, h, radius in ZONE_LIGHTS:
        with open(os.path.join(ROOT, "skin", path), "wb") as f:
            f.write(zone_light(w, h, radius))
    for file, name, pitch, body, key_colour, text_colour in MODELS:
        keys = key_positions(pitch)
        for w, h in sorted({(w, h) for _, _, _, _, w, h in keys}):
            with open(os.path.join(ROOT, "skin", key_light_name(file, w, h)), "wb") as f:
                f.write(key_light(w, h))
        width = max(x + w for _, _, x, _, w, _ in keys) + 10
        height = max(y + h for _, _, _, y, _, h in keys) + 12
        picture = f"keyboard/{file}.png"
        with open(os.path.join(ROOT, "skin", picture), "wb") as f:
            f.write(body_picture(width, height, body, pitch))
        with open(os.path.join(ROOT, "skin", "XML", "DeviceXml", file + ".xml"), "w", encoding="utf-8") as f:
            f.write(page_xml(file, name, pitch, key_colour, text_colour, picture, width, height))
        named = sorted(k[0] for k in keys)
        assert named == [i for i in range(126) if i != 104], named


if __name__ == "__main__":
    main()
