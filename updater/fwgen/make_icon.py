#!/usr/bin/env python3
"""Writes the updater's icon (32x32 and 16x16, 32-bit colour): a rounded square with an upward arrow."""
import struct
import sys


def pixels(size):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            inside = 0.06 < u < 0.94 and 0.06 < v < 0.94
            shaft = 0.42 < u < 0.58 and 0.40 < v < 0.82
            head = v > 0.16 and v < 0.46 and abs(u - 0.5) < (v - 0.16) * 1.1
            if not inside:
                row.append((0, 0, 0, 0))
            elif shaft or head:
                row.append((255, 255, 255, 255))
            else:
                row.append((200, 110, 30, 255))   # blue-grey background (BGRA)
        rows.append(row)
    return rows


def image_entry(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes(p) for row in reversed(pixels(size)) for p in row)
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)   # the alpha channel decides transparency
    return header + colour + mask


def main(path):
    sizes = [32, 16]
    images = [image_entry(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1])
