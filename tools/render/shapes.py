"""The shape helpers of the game's vector art, shared by the sprite scripts.

Importing this module writes nothing. A colour is a palette name ("red",
written "$red" in the sprite files) or a "#rrggbb[aa]" colour; the palette
itself is PALETTE, which tools/render/make_sprites.py writes to
data/sprites/palette.json.
"""
import json
import math

PALETTE = {
    "ink": "#3b3049", "white": "#fffaf3", "shadow": "#3b304933", "skin": "#ffd9c0", "cheek": "#ff9fae",
    "red": "#f2727a", "redDark": "#c9505b", "blue": "#7fb2f0", "blueDark": "#5587c9",
    "mint": "#9fe3c4", "mintDark": "#6cc3a0", "pink": "#ffb3cf", "sky": "#a9d8ff", "lemon": "#ffe58a",
    "gold": "#ffcf4a", "goldDark": "#e0a424", "lavender": "#c8b6ff", "lavenderDark": "#9d87e6",
    "peach": "#ffc29a", "orange": "#ffa35c", "green": "#a8dd7c", "greenDark": "#74b652", "grey": "#c9c6d3",
    "greyDark": "#8e8aa0", "steel": "#9fb4cc", "brown": "#c79a7a", "brownDark": "#9a6f55", "cream": "#fff1d6",
    "wall": "#f3e3d3", "wallStripe": "#ead3c0", "floor": "#d9b99a", "floorDark": "#c19c7c", "navy": "#4d4a6e",
    "moggo": "#6f9cf0", "moggoDark": "#4d76c9", "glow": "#fff7b0", "beam": "#7ff0ff", "screen": "#9ee8e0",
}

NO = {"outline": "none"}


def col(c):
    return c if c.startswith("#") else "$" + c


def circle(cx, cy, r, fill, **kw):
    return dict(type="circle", center=[cx, cy], radius=r, fill=col(fill), **kw)


def ellipse(cx, cy, rx, ry, fill, **kw):
    return dict(type="ellipse", center=[cx, cy], radii=[rx, ry], fill=col(fill), **kw)


def rect(x0, y0, x1, y1, fill, r=0.0, **kw):
    """A rectangle with rounded corners of radius r (None: square corners, no radius written)."""
    if r is None:
        return dict(type="rect", min=[x0, y0], max=[x1, y1], fill=col(fill), **kw)
    return dict(type="rect", min=[x0, y0], max=[x1, y1], radius=r, fill=col(fill), **kw)


def poly(pts, fill, **kw):
    return dict(type="polygon", points=[[round(x, 4), round(y, 4)] for x, y in pts], fill=col(fill), **kw)


def line(pts, w, color, **kw):
    if color == "ink":
        kw.setdefault("outline", "none")  # ink strokes are their own outline
    return dict(type="line", points=[[round(x, 4), round(y, 4)] for x, y in pts], width=w, color=col(color), **kw)


def arc(cx, cy, r, a0, a1, n=10):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)), cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n)))
            for i in range(n + 1)]


def star(cx, cy, r0, r1, points=5, rot=90):
    pts = []
    for i in range(points * 2):
        r = r0 if i % 2 == 0 else r1
        a = math.radians(rot + 180.0 * i / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def sprite(size, shapes, pivot=None, ppu=100):
    s = dict(size=list(size), shapes=shapes, pixelsPerUnit=ppu)
    if pivot is not None:
        s["pivot"] = list(pivot)
    return s


def ui_button(color, icon):
    """The round square button of the interface (2 x 2 units) with its icon on top."""
    return [rect(0.0, 0.0, 2.0, 1.9, "shadow", 0.55, **NO), rect(0.0, 0.1, 2.0, 2.0, color, 0.55),
            rect(0.2, 1.55, 1.8, 1.8, "#ffffff55", 0.12, **NO)] + icon


def write_sheet(path, sprites, outline_width=0.05):
    """Writes one sprite file: the ink outline of the given width around every shape that has none of its own."""
    doc = {"outline": "$ink", "outlineWidth": outline_width, "sprites": sprites}
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
