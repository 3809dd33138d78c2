"""A small anti-aliased drawing surface for the skin's picture scripts: shapes given by their signed
distance (negative inside), blended over each other in straight colours, written as an RGBA PNG.

Used by make-mouse-pages.py. Only the standard library, so every script runs on a bare Python 3.
"""
import math
import struct
import zlib


def png_bytes(width, height, rgba_rows):
    """rgba_rows: one bytes object of width * 4 values per row, top to bottom."""
    raw = b"".join(b"\x00" + row for row in rgba_rows)
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def rounded_rect_distance(px, py, left, top, right, bottom, radius):
    cx, cy = (left + right) / 2, (top + bottom) / 2
    qx = abs(px - cx) - ((right - left) / 2 - radius)
    qy = abs(py - cy) - ((bottom - top) / 2 - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def circle_distance(px, py, cx, cy, radius):
    return math.hypot(px - cx, py - cy) - radius


def segment_distance(px, py, x0, y0, x1, y1, half_width):
    dx, dy = x1 - x0, y1 - y0
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else min(max(((px - x0) * dx + (py - y0) * dy) / length, 0.0), 1.0)
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy)) - half_width


class Canvas:
    """Premultiplied RGBA pixels in 0..1; every drawing call blends over what is there."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [0.0] * (width * height * 4)

    def blend(self, x, y, colour, alpha):
        if alpha <= 0.0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        i = (y * self.width + x) * 4
        p = self.pixels
        keep = 1.0 - alpha
        p[i] = colour[0] / 255.0 * alpha + p[i] * keep
        p[i + 1] = colour[1] / 255.0 * alpha + p[i + 1] * keep
        p[i + 2] = colour[2] / 255.0 * alpha + p[i + 2] * keep
        p[i + 3] = alpha + p[i + 3] * keep

    def fill(self, box, distance, colour, opacity=1.0):
        """Fills the shape whose signed distance at a pixel's centre is distance(x, y), inside box
        (left, top, right, bottom); colour is an (r, g, b) or a function of the point giving one."""
        left, top, right, bottom = (int(math.floor(box[0])) - 1, int(math.floor(box[1])) - 1,
                                    int(math.ceil(box[2])) + 1, int(math.ceil(box[3])) + 1)
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                d = distance(x + 0.5, y + 0.5)
                cover = min(max(0.5 - d, 0.0), 1.0)
                if cover > 0.0:
                    self.blend(x, y, colour(x + 0.5, y + 0.5) if callable(colour) else colour, cover * opacity)

    def fill_spans(self, top, bottom, span, colour, samples=4):
        """Fills the region that holds, at each height y, the points from span(y) = (left, right) (None
        where it holds none): each pixel is covered by the share of its sub-rows' spans inside it."""
        for y in range(max(int(math.floor(top)), 0), min(int(math.ceil(bottom)), self.height)):
            cover = {}
            for s in range(samples):
                sy = y + (s + 0.5) / samples
                if not (top <= sy <= bottom):
                    continue
                edges = span(sy)
                if edges is None:
                    continue
                left, right = edges
                for x in range(max(int(math.floor(left)), 0), min(int(math.ceil(right)), self.width)):
                    inside = min(right, x + 1.0) - max(left, float(x))
                    if inside > 0:
                        cover[x] = cover.get(x, 0.0) + inside / samples
            for x, c in cover.items():
                self.blend(x, y, colour(x + 0.5, y + 0.5) if callable(colour) else colour, min(c, 1.0))

    def line(self, points, width, colour):
        """A polyline of the given stroke width with round joins."""
        half = width / 2
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            box = (min(x0, x1) - half, min(y0, y1) - half, max(x0, x1) + half, max(y0, y1) + half)
            self.fill(box, lambda x, y: segment_distance(x, y, x0, y0, x1, y1, half), colour)

    def png(self):
        rows = []
        for y in range(self.height):
            row = bytearray()
            base = y * self.width * 4
            for x in range(self.width):
                r, g, b, a = self.pixels[base + x * 4: base + x * 4 + 4]
                if a <= 0.0:
                    row.extend(b"\x00\x00\x00\x00")
                    continue
                row.extend((min(255, int(round(r / a * 255))), min(255, int(round(g / a * 255))),
                            min(255, int(round(b / a * 255))), min(255, int(round(a * 255)))))
            rows.append(bytes(row))
        return png_bytes(self.width, self.height, rows)
