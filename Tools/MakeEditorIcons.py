#!/usr/bin/env python3
"""Draws the editor's tool icons (editor/NAME.png, 24 x 24) and the launcher banner (veltrin-engine-banner.png).

Each picture is a function of x, y in 0..1 (y down) giving (r, g, b, a), sampled several times per pixel
and written as an 8-bit RGBA PNG with the PNG writer of MakeWindowIcons.py. The icons share one look: flat
shapes with a dark outline, so that they read on the light and the dark theme alike. Run it from anywhere;
it writes next to the archive's other resources.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from MakeWindowIcons import chunk, distance_to_segment, inside_rounded_square, lerp, png  # noqa: E402,F401

ICON_SIZE = 24
OUTLINE = (0.16, 0.18, 0.22)


def inside_rect(x, y, left, top, right, bottom):
    return left <= x <= right and top <= y <= bottom


def on_rect_edge(x, y, left, top, right, bottom, width):
    """Whether the point lies on the rectangle's border of the given width (drawn inside it)."""
    if not inside_rect(x, y, left, top, right, bottom):
        return False
    return x < left + width or x > right - width or y < top + width or y > bottom - width


def near_segments(x, y, segments, width):
    return any(distance_to_segment(x, y, *s) < width for s in segments)


def new_icon(x, y):
    # A sheet of paper with a folded corner and a green plus.
    if math.hypot(x - 0.72, y - 0.72) < 0.2:
        if abs(x - 0.72) < 0.045 and abs(y - 0.72) < 0.14 or abs(y - 0.72) < 0.045 and abs(x - 0.72) < 0.14:
            return (1.0, 1.0, 1.0, 1.0)
        return (0.2, 0.62, 0.27, 1.0)
    if inside_rect(x, y, 0.18, 0.08, 0.74, 0.92) and not (x > 0.56 and y < 0.08 + (x - 0.56)):
        if near_segments(x, y, [(0.56, 0.08, 0.56, 0.26), (0.56, 0.26, 0.74, 0.26), (0.56, 0.08, 0.74, 0.26)], 0.03):
            return OUTLINE + (1.0,)
        if on_rect_edge(x, y, 0.18, 0.08, 0.74, 0.92, 0.05):
            return OUTLINE + (1.0,)
        return (0.97, 0.97, 0.95, 1.0)
    return (0.0, 0.0, 0.0, 0.0)


def open_icon(x, y):
    # A folder, its front flap opened towards the viewer.
    if inside_rect(x, y, 0.08, 0.42, 0.92, 0.86) and (x - 0.08) > (0.86 - y) * 0.35 - 0.02 or \
            inside_rect(x, y, 0.22, 0.42, 0.96, 0.86) and y > 0.42 and x < 0.96 - (0.86 - y) * 0.3:
        if y < 0.47 or y > 0.81 or x > 0.9 - (0.86 - y) * 0.3 or x < 0.13 + (0.86 - y) * 0.35:
            return OUTLINE + (1.0,)
        return (0.98, 0.78, 0.3, 1.0)
    if inside_rect(x, y, 0.08, 0.16, 0.8, 0.86) and not (y < 0.26 and x > 0.42):
        if on_rect_edge(x, y, 0.08, 0.16, 0.8, 0.86, 0.05) or (y < 0.31 and x > 0.42 - 0.05 and y > 0.21 and x < 0.8):
            return OUTLINE + (1.0,)
        return (0.86, 0.62, 0.16, 1.0)
    return (0.0, 0.0, 0.0, 0.0)


def save_icon(x, y):
    # A floppy disk: blue body, metal shutter at the top, white label below.
    if not inside_rect(x, y, 0.1, 0.1, 0.9, 0.9) or (x > 0.78 and y < 0.1 + (x - 0.78)):
        return (0.0, 0.0, 0.0, 0.0)
    if on_rect_edge(x, y, 0.1, 0.1, 0.9, 0.9, 0.05):
        return OUTLINE + (1.0,)
    if inside_rect(x, y, 0.3, 0.1, 0.7, 0.4):
        if inside_rect(x, y, 0.54, 0.16, 0.63, 0.34):
            return (0.2, 0.3, 0.5, 1.0)
        return (0.8, 0.83, 0.87, 1.0)
    if inside_rect(x, y, 0.24, 0.54, 0.76, 0.9):
        if any(abs(y - line) < 0.02 for line in (0.65, 0.76)) and 0.3 < x < 0.7:
            return (0.55, 0.6, 0.68, 1.0)
        return (0.98, 0.98, 0.98, 1.0)
    return (0.2, 0.42, 0.78, 1.0)


def select_icon(x, y):
    # The pointer arrow.
    corners = [(0.26, 0.08), (0.26, 0.82), (0.44, 0.64), (0.58, 0.94), (0.7, 0.88), (0.56, 0.58), (0.8, 0.58)]
    inside = False
    for i in range(len(corners)):
        (ax, ay), (bx, by) = corners[i], corners[(i + 1) % len(corners)]
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    edges = [corners[i] + corners[(i + 1) % len(corners)] for i in range(len(corners))]
    if near_segments(x, y, edges, 0.045):
        return OUTLINE + (1.0,)
    if inside:
        return (1.0, 1.0, 1.0, 1.0)
    return (0.0, 0.0, 0.0, 0.0)


def view3d_icon(x, y):
    # A box seen from above and the side, its three visible faces shaded.
    front = [(0.14, 0.36), (0.62, 0.36), (0.62, 0.86), (0.14, 0.86)]
    top = [(0.14, 0.36), (0.38, 0.12), (0.86, 0.12), (0.62, 0.36)]
    side = [(0.62, 0.36), (0.86, 0.12), (0.86, 0.62), (0.62, 0.86)]
    edges = []
    for face in (front, top, side):
        edges += [face[i] + face[(i + 1) % 4] for i in range(4)]
    if near_segments(x, y, edges, 0.04):
        return OUTLINE + (1.0,)

    def inside(poly):
        hit = False
        for i in range(len(poly)):
            (ax, ay), (bx, by) = poly[i], poly[(i + 1) % len(poly)]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit

    if inside(front):
        return (0.36, 0.6, 0.9, 1.0)
    if inside(top):
        return (0.62, 0.8, 1.0, 1.0)
    if inside(side):
        return (0.22, 0.42, 0.7, 1.0)
    return (0.0, 0.0, 0.0, 0.0)


AXIS_COLOURS = {"x": (0.86, 0.22, 0.2), "y": (0.2, 0.66, 0.26), "z": (0.2, 0.42, 0.9)}


def plane_icon(right_axis, up_axis):
    """A 2D view: a framed grid with the axis to the right along its bottom and the other one up its left side."""
    def sample(x, y):
        if near_segments(x, y, [(0.18, 0.82, 0.9, 0.82), (0.9, 0.82, 0.78, 0.72), (0.9, 0.82, 0.78, 0.92)], 0.045):
            return AXIS_COLOURS[right_axis] + (1.0,)
        if near_segments(x, y, [(0.18, 0.82, 0.18, 0.1), (0.18, 0.1, 0.08, 0.22), (0.18, 0.1, 0.28, 0.22)], 0.045):
            return AXIS_COLOURS[up_axis] + (1.0,)
        if inside_rect(x, y, 0.3, 0.2, 0.86, 0.7):
            if on_rect_edge(x, y, 0.3, 0.2, 0.86, 0.7, 0.04):
                return OUTLINE + (1.0,)
            if abs(x - 0.58) < 0.02 or abs(y - 0.45) < 0.02:
                return (0.6, 0.64, 0.7, 1.0)
            return (0.93, 0.94, 0.96, 1.0)
        return (0.0, 0.0, 0.0, 0.0)
    return sample


ICONS = {
    "new": new_icon,
    "open": open_icon,
    "save": save_icon,
    "select": select_icon,
    "view3d": view3d_icon,
    "viewtop": plane_icon("x", "y"),
    "viewfront": plane_icon("x", "z"),
    "viewside": plane_icon("y", "z"),
}

# The banner's letters as strokes in a cell of width 0.6 and height 1 (y down).
LETTERS = {
    "V": [(0.0, 0.0, 0.3, 1.0), (0.3, 1.0, 0.6, 0.0)],
    "E": [(0.05, 0.0, 0.05, 1.0), (0.05, 0.0, 0.55, 0.0), (0.05, 0.5, 0.45, 0.5), (0.05, 1.0, 0.55, 1.0)],
    "L": [(0.05, 0.0, 0.05, 1.0), (0.05, 1.0, 0.55, 1.0)],
    "T": [(0.0, 0.0, 0.6, 0.0), (0.3, 0.0, 0.3, 1.0)],
    "R": [(0.05, 0.0, 0.05, 1.0), (0.05, 0.0, 0.4, 0.0), (0.4, 0.0, 0.55, 0.12), (0.55, 0.12, 0.55, 0.38),
          (0.55, 0.38, 0.4, 0.5), (0.4, 0.5, 0.05, 0.5), (0.3, 0.5, 0.58, 1.0)],
    "I": [(0.3, 0.0, 0.3, 1.0), (0.12, 0.0, 0.48, 0.0), (0.12, 1.0, 0.48, 1.0)],
    "N": [(0.05, 0.0, 0.05, 1.0), (0.05, 0.0, 0.55, 1.0), (0.55, 0.0, 0.55, 1.0)],
    "G": [(0.55, 0.12, 0.42, 0.0), (0.42, 0.0, 0.18, 0.0), (0.18, 0.0, 0.04, 0.15), (0.04, 0.15, 0.04, 0.85),
          (0.04, 0.85, 0.18, 1.0), (0.18, 1.0, 0.42, 1.0), (0.42, 1.0, 0.56, 0.86), (0.56, 0.86, 0.56, 0.55),
          (0.56, 0.55, 0.32, 0.55)],
    " ": [],
}

BANNER_WIDTH = 1024
BANNER_HEIGHT = 128
BANNER_TEXT = "VELTRIN ENGINE"


def banner_strokes():
    """The title's strokes in banner pixels: letters 48 high, starting right of the emblem."""
    strokes = []
    height = 48.0
    x = 150.0
    top = (BANNER_HEIGHT - height) * 0.5
    for letter in BANNER_TEXT:
        for (ax, ay, bx, by) in LETTERS[letter]:
            strokes.append((x + ax * height, top + ay * height, x + bx * height, top + by * height))
        x += height * 0.86
    return strokes


STROKES = banner_strokes()


def banner(px, py):
    """The banner in pixel coordinates: the window icon's dusk gradient, the emblem and the title."""
    t = px / BANNER_WIDTH
    r, g, b = lerp(0.09, 0.42, t), lerp(0.16, 0.16, t), lerp(0.38, 0.52, t)
    # A faint horizon glow along the bottom.
    glow = max(0.0, 1.0 - (BANNER_HEIGHT - py) / 40.0) * 0.35
    r, g, b = r + (1.0 - r) * glow * 0.9, g + (0.62 - g) * glow, b + (0.18 - b) * glow
    # The emblem: the icon's "V" with its spark, in a ring.
    cx, cy = 72.0, BANNER_HEIGHT * 0.5
    d = math.hypot(px - cx, py - cy)
    if abs(d - 46.0) < 3.0:
        return (0.96, 0.96, 0.98, 1.0)
    u, v = (px - cx) / 80.0 + 0.5, (py - cy) / 80.0 + 0.5
    if min(distance_to_segment(u, v, 0.25, 0.24, 0.5, 0.76), distance_to_segment(u, v, 0.75, 0.24, 0.5, 0.76)) < 0.085:
        return (0.96, 0.96, 0.98, 1.0)
    if math.hypot(u - 0.5, v - 0.3) < 0.07:
        return (1.0, 0.62, 0.18, 1.0)
    if 140.0 < px < 820.0 and 30.0 < py < 100.0:
        dist = min(distance_to_segment(px, py, *s) for s in STROKES)
        if dist < 3.2:
            return (0.96, 0.96, 0.98, 1.0)
        if dist < 6.0 and py > 0:
            # A soft shadow under the letters.
            r, g, b = r * 0.75, g * 0.75, b * 0.75
    return (r, g, b, 1.0)


def render(width, height, sample, samples, unit=True):
    rows = []
    for py in range(height):
        row = bytearray([0])
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x, y = px + (sx + 0.5) / samples, py + (sy + 0.5) / samples
                    r, g, b, a = sample(x / width, y / height) if unit else sample(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / (samples * samples)
            colour = [acc[i] / acc[3] for i in range(3)] if acc[3] > 0 else [0.0, 0.0, 0.0]
            row += bytes(int(round(min(max(c, 0.0), 1.0) * 255)) for c in colour) + bytes([int(round(alpha * 255))])
        rows.append(bytes(row))
    return b"".join(rows)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                              "VeltrinEngine", "Launcher", "Resources")
    os.makedirs(os.path.join(out, "editor"), exist_ok=True)
    for name, sample in ICONS.items():
        with open(os.path.join(out, "editor", name + ".png"), "wb") as f:
            f.write(png(ICON_SIZE, render(ICON_SIZE, ICON_SIZE, sample, 4)))
    with open(os.path.join(out, "veltrin-engine-banner.png"), "wb") as f:
        f.write(png(BANNER_WIDTH, render(BANNER_WIDTH, BANNER_HEIGHT, banner, 2, unit=False), BANNER_HEIGHT))


if __name__ == "__main__":
    main()
