#!/usr/bin/env python3
"""Draws the program's window icons (veltrin-engine-icon-N.png for the sizes the windows offer).

The artwork is a rounded square with a dusk gradient, a white "V" and a small ember-coloured spark in
its notch. Each icon is drawn at 4x4 samples per pixel and written as an 8-bit RGBA PNG with the
standard library only. Run it from anywhere; it writes next to the archive's other resources.
"""

import math
import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 128, 256)
SAMPLES = 4


def lerp(a, b, t):
    return a + (b - a) * t


def inside_rounded_square(x, y, radius):
    # x, y in 0..1; the square fills the unit square with corners of the given radius.
    cx = min(max(x, radius), 1.0 - radius)
    cy = min(max(y, radius), 1.0 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def sample(x, y):
    """The colour (r, g, b, a) of the artwork at x, y in 0..1, y down."""
    if not inside_rounded_square(x, y, 0.22):
        return (0.0, 0.0, 0.0, 0.0)
    # Background: deep blue at the top to violet at the bottom.
    top = (0.09, 0.16, 0.38)
    bottom = (0.42, 0.16, 0.52)
    r, g, b = (lerp(top[i], bottom[i], y) for i in range(3))
    # The "V": two strokes meeting low in the middle.
    stroke = 0.085
    d = min(distance_to_segment(x, y, 0.25, 0.24, 0.5, 0.76), distance_to_segment(x, y, 0.75, 0.24, 0.5, 0.76))
    if d < stroke:
        r, g, b = 0.96, 0.96, 0.98
    # The spark above the notch.
    if math.hypot(x - 0.5, y - 0.3) < 0.07:
        r, g, b = 1.0, 0.62, 0.18
    return (r, g, b, 1.0)


def render(size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter type None
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = sample((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                colour = [acc[i] / acc[3] for i in range(3)]
            else:
                colour = [0.0, 0.0, 0.0]
            row += bytes(int(round(c * 255)) for c in colour) + bytes([int(round(alpha * 255))])
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(size, pixels, height=None):
    """An 8-bit RGBA PNG of size x size pixels, or size x height when a height is given."""
    header = struct.pack(">IIBBBBB", size, size if height is None else height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                              "VeltrinEngine", "Launcher", "Resources")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(out, "veltrin-engine-icon-%d.png" % size), "wb") as f:
            f.write(png(size, render(size)))


if __name__ == "__main__":
    main()
