#!/usr/bin/env python3
"""Draws res/pixsling.ico: a blue bullet with a light glint, at 16, 32 and 48
pixels, as 32-bit images with an alpha channel (and the AND mask that older
readers want)."""
import math
import struct
from pathlib import Path

SIZES = (16, 32, 48)


def pixel(x, y, size):
    """BGRA of one pixel: a shaded disc, transparent outside."""
    centre = (size - 1) / 2
    radius = size / 2 - 0.5
    distance = math.hypot(x - centre, y - centre)
    coverage = max(0.0, min(1.0, radius + 0.5 - distance))
    if coverage == 0:
        return (0, 0, 0, 0)
    # Light from the upper left.
    glint = math.hypot(x - centre * 0.6, y - centre * 0.6) / (radius * 1.6)
    light = max(0.0, 1.0 - glint)
    red = int(30 + 120 * light ** 3)
    green = int(60 + 150 * light ** 2)
    blue = int(170 + 85 * light)
    return (blue, green, red, int(255 * coverage))


def image(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(size)):  # bottom-up
        rows.append(b"".join(struct.pack("<BBBB", *pixel(x, y, size)) for x in range(size)))
    mask_stride = ((size + 31) // 32) * 4
    mask = []
    for y in reversed(range(size)):
        bits = 0
        for x in range(size):
            if pixel(x, y, size)[3] == 0:
                bits |= 1 << (mask_stride * 8 - 1 - x)
        mask.append(bits.to_bytes(mask_stride, "big"))
    return header + b"".join(rows) + b"".join(mask)


def main():
    images = [image(size) for size in SIZES]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, data in zip(SIZES, images):
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    target = Path(__file__).with_name("pixsling.ico")
    target.write_bytes(directory + b"".join(images))
    print(f"{target.name}: {offset} bytes, images of {', '.join(map(str, SIZES))} pixels")


if __name__ == "__main__":
    main()
