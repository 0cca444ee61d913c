#!/usr/bin/env python3
"""Draws the game's icon: data/icons/longreach-<N>.png and longreach-maskable-512.png.

The character's happy face on a sky tile, the red and the blue hand stretched
up on their arms, in the sprites' palette (data/sprites/palette.json) with the
same dark ink outlines. The shapes are drawn straight into pixels (signed
distances, one pixel of soft edge), so every size is sharp; the small sizes
leave out the fine details. The maskable icon fills its square and keeps the
picture inside the central safe circle (80 %).

Usage: tools/render/make_icons.py [OUT_DIR]   (plain Python 3, no packages)
"""
import json
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data")
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(DATA, "icons")
SIZES = (16, 32, 48, 64, 128, 192, 256, 512)

with open(os.path.join(DATA, "sprites", "palette.json")) as f:
    PALETTE = json.load(f)["palette"]


def rgba(name):
    h = PALETTE.get(name, name).lstrip("#")
    if len(h) == 6:
        h += "ff"
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4, 6))


# ---------------------------------------------------------------- shapes
# Each shape: a signed distance (negative inside, in icon units: the square is
# 0..1, y up), its bounding box, a fill and an ink outline width.
class Shape:
    def __init__(self, dist, box, fill, outline):
        self.dist, self.box, self.fill, self.outline = dist, box, rgba(fill), outline


def circle(cx, cy, r, fill, outline=0.0):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r), fill, outline)


def ellipse(cx, cy, rx, ry, fill, outline=0.0):
    def d(x, y):
        px, py = (x - cx) / rx, (y - cy) / ry
        k0 = math.hypot(px, py)
        k1 = math.hypot(px / rx, py / ry)
        return k0 * (k0 - 1.0) / k1 if k1 > 1e-9 else -min(rx, ry)
    return Shape(d, (cx - rx, cy - ry, cx + rx, cy + ry), fill, outline)


def rect(x0, y0, x1, y1, fill, r=0.0, outline=0.0):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return Shape(d, (x0, y0, x1, y1), fill, outline)


def seg_dist(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy or 1.0)
    t = min(1.0, max(0.0, t))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def poly(pts, fill, outline=0.0):
    edges = list(zip(pts, pts[1:] + pts[:1]))

    def d(x, y):
        best = min(seg_dist(x, y, ax, ay, bx, by) for (ax, ay), (bx, by) in edges)
        inside = False
        for (ax, ay), (bx, by) in edges:
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -best if inside else best
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return Shape(d, (min(xs), min(ys), max(xs), max(ys)), fill, outline)


def line(pts, w, fill, outline=0.0):
    segs = list(zip(pts, pts[1:]))

    def d(x, y):
        return min(seg_dist(x, y, ax, ay, bx, by) for (ax, ay), (bx, by) in segs) - w / 2
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return Shape(d, (min(xs) - w / 2, min(ys) - w / 2, max(xs) + w / 2, max(ys) + w / 2), fill, outline)


def arc(cx, cy, r, a0, a1, n=10):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)), cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n)))
            for i in range(n + 1)]


# ---------------------------------------------------------------- the picture
def tiny_picture():
    """16 px: the head and the two hands, no arms, every line a pixel wide."""
    ink = 0.06
    tile = rect(0.0, 0.0, 1.0, 1.0, "sky", 0.22, ink)
    return [tile, rect(0.0, 0.0, 1.0, 0.18, "floor"),
            line([(0.36, 0.14), (0.15, 0.4), (0.17, 0.72)], 0.11, "red", ink),
            line([(0.64, 0.14), (0.85, 0.4), (0.83, 0.72)], 0.11, "blue", ink),
            rect(0.3, -0.1, 0.7, 0.22, "mint", 0.1, ink),
            circle(0.5, 0.44, 0.28, "skin", ink),
            circle(0.4, 0.5, 0.05, "ink"), circle(0.6, 0.5, 0.05, "ink"),
            line(arc(0.5, 0.38, 0.12, 200, 340, 6), 0.07, "redDark"),
            circle(0.18, 0.78, 0.12, "red", ink), circle(0.82, 0.78, 0.12, "blue", ink)], tile


def picture(size, maskable):
    """The shapes, back to front, and the tile's own shape (None: the full square)."""
    if size <= 16 and not maskable:
        return tiny_picture()
    small = size <= 32
    ink = 0.04 if small else 0.022  # outlines stay visible at 16 px
    shapes = []
    if maskable:
        tile = None
        shapes.append(rect(-0.1, -0.1, 1.1, 1.1, "sky"))
        shapes.append(rect(-0.1, 0.0, 1.1, 0.16, "floor"))
    else:
        tile = rect(0.03, 0.03, 0.97, 0.97, "sky", 0.2, ink)
        shapes.append(tile)
        shapes.append(rect(0.0, 0.0, 1.0, 0.2, "floor"))
        if not small:
            shapes.append(rect(0.12, 0.86, 0.88, 0.9, "#ffffff55", 0.02))  # the buttons' gloss
    # The body and the head, the hands up on their arms.
    s = 0.8 if maskable else 1.0  # the maskable picture keeps to the safe circle

    def P(x, y):
        return (0.5 + (x - 0.5) * s, 0.5 + (y - 0.5) * s)

    def Pl(pts):
        return [P(x, y) for x, y in pts]

    arm = 0.09 if small else 0.07
    red_arm = Pl([(0.36, 0.26), (0.17, 0.47), (0.23, 0.74)])
    blue_arm = Pl([(0.64, 0.26), (0.83, 0.47), (0.77, 0.74)])
    shapes.append(line(red_arm, arm * s, "red", ink))
    shapes.append(line(blue_arm, arm * s, "blue", ink))
    bx0, by0 = P(0.3, -0.05)
    bx1, by1 = P(0.7, 0.3)
    shapes.append(rect(bx0, by0, bx1, by1, "mint", 0.12 * s, ink))
    if not small:
        cx0, cy0 = P(0.45, 0.05)
        cx1, cy1 = P(0.55, 0.2)
        shapes.append(rect(cx0, cy0, cx1, cy1, "mintDark", 0.03 * s))
    hx, hy = P(0.5, 0.45)
    shapes.append(circle(hx, hy, 0.24 * s, "skin", ink))
    # The happy face (the sprites' character_face_happy, scaled onto the head).
    eye = 0.035 if small else 0.026
    for ex in (0.41, 0.59):
        shapes.append(line(Pl(arc(ex, 0.47, 0.05, 20, 160, 6)), eye * s, "ink"))
    mouth = Pl([(0.42, 0.39)] + arc(0.5, 0.39, 0.08, 180, 360, 10)[1:-1] + [(0.58, 0.39)])
    shapes.append(poly(mouth, "redDark", (0.02 if small else 0.012) * s))
    if not small:
        for cx in (0.35, 0.65):
            x, y = P(cx, 0.39)
            shapes.append(ellipse(x, y, 0.04 * s, 0.025 * s, "cheek"))
    # The hands: the red fist and the open blue hand.
    fx, fy = P(0.23, 0.77)
    shapes.append(circle(fx, fy, 0.09 * s, "red", ink))
    if not small:
        for i in range(3):
            kx, ky = P(0.185 + 0.045 * i, 0.845)
            shapes.append(circle(kx, ky, 0.032 * s, "red", ink * 0.7))
        gx, gy = P(0.255, 0.755)
        shapes.append(ellipse(gx, gy, 0.03 * s, 0.018 * s, "#ffffff66"))
    ox, oy = P(0.77, 0.77)
    if not small:
        for i in range(4):
            fx0, fy0 = P(0.725 + 0.03 * i, 0.8)
            fx1, fy1 = P(0.71 + 0.04 * i, 0.88 - abs(i - 1.5) * 0.015)
            shapes.append(line([(fx0, fy0), (fx1, fy1)], 0.035 * s, "blue", ink * 0.7))
    shapes.append(rect(ox - 0.07 * s, oy - 0.07 * s, ox + 0.07 * s, oy + 0.05 * s, "blue", 0.05 * s, ink))
    if not small:
        gx, gy = P(0.77, 0.79)
        shapes.append(ellipse(gx, gy, 0.03 * s, 0.016 * s, "#ffffff66"))
    return shapes, tile


# ---------------------------------------------------------------- drawing
def cover(d, px):
    """A pixel's coverage by a shape at signed distance d (units), px units per pixel."""
    return min(1.0, max(0.0, 0.5 - d / px))


def blend(img, i, color, a):
    if a <= 0.0:
        return
    a *= color[3]
    r, g, b, da = img[i], img[i + 1], img[i + 2], img[i + 3]
    out = a + da * (1.0 - a)
    if out <= 0.0:
        return
    img[i] = (color[0] * a + r * da * (1.0 - a)) / out
    img[i + 1] = (color[1] * a + g * da * (1.0 - a)) / out
    img[i + 2] = (color[2] * a + b * da * (1.0 - a)) / out
    img[i + 3] = out


def render(size, maskable=False):
    shapes, tile = picture(size, maskable)
    px = 1.0 / size
    ink = rgba("ink")
    img = [0.0] * (size * size * 4)
    for shape in shapes:
        grow = shape.outline + 2 * px
        x0, y0, x1, y1 = shape.box
        c0, c1 = max(0, int((x0 - grow) * size)), min(size, int(math.ceil((x1 + grow) * size)))
        r0, r1 = max(0, int((1 - y1 - grow) * size)), min(size, int(math.ceil((1 - y0 + grow) * size)))
        for row in range(r0, r1):
            y = 1.0 - (row + 0.5) * px
            for col in range(c0, c1):
                x = (col + 0.5) * px
                d = shape.dist(x, y)
                clip = 1.0
                if tile is not None and shape is not tile:
                    clip = cover(tile.dist(x, y), px)  # the picture stays inside the tile
                    if clip <= 0.0:
                        continue
                i = (row * size + col) * 4
                if shape.outline > 0.0:
                    blend(img, i, ink, cover(d - shape.outline, px) * clip)
                blend(img, i, shape.fill, cover(d, px) * clip)
    return img


def write_png(path, size, img):
    raw = bytearray()
    for row in range(size):
        raw.append(0)
        for col in range(size):
            i = (row * size + col) * 4
            raw.extend(int(round(min(1.0, max(0.0, v)) * 255)) for v in img[i:i + 4])

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in SIZES:
        write_png(os.path.join(OUT, "longreach-%d.png" % size), size, render(size))
    write_png(os.path.join(OUT, "longreach-maskable-512.png"), 512, render(512, maskable=True))
    print("icons written to", os.path.abspath(OUT))


if __name__ == "__main__":
    main()
