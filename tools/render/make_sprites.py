#!/usr/bin/env python3
"""Writes the game's vector sprites to data/sprites/*.json.

The JSON files are what the game loads; this script is how they were made:
one palette, dark ink outlines, rounded shapes (the helpers and the palette
live in tools/render/shapes.py). Edit here and re-run: the files are
reproduced exactly, so a sprite added by hand to the JSON is lost on the next
run. Usage: tools/render/make_sprites.py [OUT_DIR]
"""
import json
import math
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "sprites")

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import NO, PALETTE, arc, circle, ellipse, line, poly, rect, sprite, star, ui_button, write_sheet  # noqa: E402


def write(name, sprites, outline_width=0.05):
    write_sheet(os.path.join(OUT, name + ".json"), sprites, outline_width)


# ---------------------------------------------------------------- character
# Box 2 x 2.6, pivot at the centre. Head circle at (1, 1.78) r 0.6.
HEAD = (1.0, 1.78, 0.6)


def body(shirt, head="skin", legs="navy", extra_under=(), extra_over=(), pattern=()):
    shapes = list(extra_under)
    shapes += [rect(0.62, 0.05, 0.9, 0.55, legs, 0.13), rect(1.1, 0.05, 1.38, 0.55, legs, 0.13)]
    shapes += [rect(0.42, 0.38, 1.58, 1.35, shirt, 0.34)]
    shapes += list(pattern)
    shapes += [circle(*HEAD, head)]
    shapes += list(extra_over)
    return shapes


def face_idle():
    return [ellipse(0.78, 1.82, 0.12, 0.15, "white"), ellipse(1.22, 1.82, 0.12, 0.15, "white"),
            circle(0.8, 1.8, 0.06, "ink", **NO), circle(1.24, 1.8, 0.06, "ink", **NO),
            circle(0.82, 1.84, 0.02, "white", **NO), circle(1.26, 1.84, 0.02, "white", **NO),
            line(arc(1.0, 1.62, 0.14, 200, 340, 8), 0.06, "ink", capVertices=4),
            ellipse(0.62, 1.6, 0.08, 0.05, "cheek", **NO), ellipse(1.38, 1.6, 0.08, 0.05, "cheek", **NO)]


def face_fear():
    return [ellipse(0.78, 1.84, 0.14, 0.18, "white"), ellipse(1.22, 1.84, 0.14, 0.18, "white"),
            circle(0.78, 1.84, 0.035, "ink", **NO), circle(1.22, 1.84, 0.035, "ink", **NO),
            line([(0.62, 2.1), (0.9, 2.16)], 0.07, "ink"), line([(1.1, 2.16), (1.38, 2.1)], 0.07, "ink"),
            ellipse(1.0, 1.5, 0.1, 0.08, "ink", **NO),
            poly([(1.5, 2.1), (1.45, 1.97), (1.5, 1.92), (1.55, 1.97)], "sky", outlineWidth=0.025)]


def face_happy():
    return [line(arc(0.78, 1.76, 0.11, 20, 160, 6), 0.075, "ink", capVertices=4),
            line(arc(1.22, 1.76, 0.11, 20, 160, 6), 0.075, "ink", capVertices=4),
            poly([(0.8, 1.6)] + arc(1.0, 1.6, 0.2, 180, 360, 10)[1:-1] + [(1.2, 1.6)], "redDark", outlineWidth=0.035),
            ellipse(1.0, 1.47, 0.09, 0.04, "pink", **NO),
            ellipse(0.6, 1.6, 0.1, 0.06, "cheek", **NO), ellipse(1.4, 1.6, 0.1, 0.06, "cheek", **NO)]


def dots(color, pts, r=0.07):
    return [circle(x, y, r, color, **NO) for x, y in pts]


skins = {
    "skin_1": body("mint", pattern=[rect(0.85, 0.6, 1.15, 1.0, "mintDark", 0.1, **NO)]),
    "skin_2": body("pink", pattern=dots("white", [(0.65, 1.1), (1.0, 0.8), (1.35, 1.1), (0.7, 0.6), (1.3, 0.6), (1.0, 1.2)]),
                   extra_over=[poly([(1.0, 2.35), (0.7, 2.5), (0.7, 2.2)], "pink"), poly([(1.0, 2.35), (1.3, 2.5), (1.3, 2.2)], "pink"),
                               circle(1.0, 2.35, 0.08, "cheek")]),
    "skin_3": body("sky", pattern=[rect(0.45, y, 1.55, y + 0.11, "white", 0.05, **NO) for y in (0.55, 0.8, 1.05)],
                   extra_over=[poly(arc(1.0, 2.0, 0.58, 10, 170, 12), "blueDark"), rect(0.95, 2.0, 1.75, 2.1, "blueDark", 0.05)]),
    "skin_4": body("lemon", pattern=[line([(0.7, 1.2), (1.0, 0.9), (1.3, 1.2)], 0.08, "goldDark", **NO)],
                   extra_over=[poly([(0.62, 2.22), (0.62, 2.55), (0.81, 2.38), (1.0, 2.6), (1.19, 2.38), (1.38, 2.55), (1.38, 2.22)], "gold"),
                               circle(1.0, 2.33, 0.05, "red", **NO)]),
    "skin_5": body("lavender", pattern=[poly(star(1.0, 0.85, 0.2, 0.09), "lemon", outlineWidth=0.03)],
                   extra_over=[poly([(0.42, 2.12), (1.58, 2.12), (1.15, 2.6), (1.0, 2.62)], "lavenderDark"),
                               rect(0.38, 2.05, 1.62, 2.2, "lavenderDark", 0.07), poly(star(1.05, 2.35, 0.09, 0.04), "lemon", **NO)]),
    "skin_6": body("orange", head="peach",
                   pattern=[line([(0.5, 1.1), (0.75, 1.0)], 0.07, "ink", **NO), line([(1.5, 1.1), (1.25, 1.0)], 0.07, "ink", **NO),
                            line([(0.5, 0.75), (0.72, 0.7)], 0.07, "ink", **NO), line([(1.5, 0.75), (1.28, 0.7)], 0.07, "ink", **NO)],
                   extra_under=[poly([(0.5, 2.05), (0.55, 2.5), (0.85, 2.25)], "orange"), poly([(1.5, 2.05), (1.45, 2.5), (1.15, 2.25)], "orange")],
                   extra_over=[line([(0.72, 2.3), (0.9, 2.22)], 0.06, "ink", **NO), line([(1.28, 2.3), (1.1, 2.22)], 0.06, "ink", **NO)]),
    "skin_7": body("green", head="green", legs="greenDark",
                   extra_under=[circle(0.68, 2.28, 0.2, "green"), circle(1.32, 2.28, 0.2, "green")],
                   pattern=[ellipse(1.0, 0.85, 0.35, 0.3, "lemon", **NO)],
                   extra_over=[ellipse(1.0, 1.62, 0.42, 0.3, "#d7f2b8", **NO)]),
    "skin_8": body("steel", head="grey", legs="greyDark",
                   pattern=[rect(0.75, 0.65, 1.25, 1.1, "navy", 0.08), circle(0.88, 0.88, 0.06, "red", **NO), circle(1.12, 0.88, 0.06, "mint", **NO)],
                   extra_under=[line([(1.0, 2.3), (1.0, 2.6)], 0.06, "greyDark"), circle(1.0, 2.62, 0.08, "red")],
                   extra_over=[circle(0.45, 1.78, 0.1, "greyDark"), circle(1.55, 1.78, 0.1, "greyDark")]),
}
character = {"character_body": body("mint", pattern=[rect(0.85, 0.6, 1.15, 1.0, "mintDark", 0.1, **NO)]),
             "character_face_idle": face_idle(), "character_face_fear": face_fear(), "character_face_happy": face_happy()}
base = character["character_body"]
character.update({"character_idle": base + face_idle(), "character_fear": base + face_fear(), "character_happy": base + face_happy()})
out = {k: sprite((2, 2.6), v) for k, v in character.items()}
write("character", out)
write("skins", {k: sprite((2, 2.6), v) for k, v in skins.items()})

# ---------------------------------------------------------------- hands
red_fist = [circle(0.5, 0.5, 0.4, "red")] + [circle(0.28 + 0.145 * i, 0.78, 0.1, "red") for i in range(4)] + \
           [line([(0.3, 0.62), (0.7, 0.62)], 0.04, "redDark", **NO), ellipse(0.2, 0.45, 0.12, 0.18, "red"),
            ellipse(0.6, 0.35, 0.12, 0.07, "#ffffff55", **NO)]
red_hold = [circle(0.5, 0.5, 0.4, "red"), rect(0.15, 0.55, 0.85, 0.8, "redDark", 0.12), ellipse(0.6, 0.35, 0.12, 0.07, "#ffffff55", **NO)]
blue_open = [line([(0.3 + 0.13 * i, 0.55), (0.25 + 0.16 * i, 0.9 - abs(i - 1.5) * 0.06)], 0.13, "blue", capVertices=6)
             for i in range(4)] + [line([(0.35, 0.4), (0.1, 0.55)], 0.14, "blue"), rect(0.22, 0.12, 0.78, 0.62, "blue", 0.22),
                                   ellipse(0.5, 0.32, 0.14, 0.08, "#ffffff55", **NO)]
blue_hold = [rect(0.22, 0.12, 0.78, 0.7, "blue", 0.25), line([(0.28, 0.62), (0.72, 0.62)], 0.14, "blueDark"),
             ellipse(0.5, 0.32, 0.14, 0.08, "#ffffff55", **NO)]
write("hands", {"red_hand": sprite((1, 1), red_fist), "red_hand_holding": sprite((1, 1), red_hold),
                "blue_hand": sprite((1, 1), blue_open), "blue_hand_holding": sprite((1, 1), blue_hold)})

# ---------------------------------------------------------------- room
wall_tile = [rect(0, 0, 1, 1, "brown", 0.12)] + [line([(0.08, 0.5), (0.92, 0.5)], 0.04, "brownDark", **NO),
                                                  line([(0.5, 0.52), (0.5, 0.92)], 0.04, "brownDark", **NO),
                                                  line([(0.28, 0.08), (0.28, 0.48)], 0.04, "brownDark", **NO),
                                                  line([(0.75, 0.08), (0.75, 0.48)], 0.04, "brownDark", **NO)]
floor_tile = [rect(0, 0, 1, 1, "floor", 0.08), rect(0.0, 0.82, 1, 1, "greenDark", 0.08),
              line([(0.33, 0.1), (0.33, 0.75)], 0.035, "floorDark", **NO), line([(0.66, 0.1), (0.66, 0.75)], 0.035, "floorDark", **NO)]
bg_wall = [rect(0, 0, 10, 14, "wall", 0.0, **NO)] + [rect(0.5 + 1.5 * i, 0, 1.1 + 1.5 * i, 14, "wallStripe", 0.0, **NO) for i in range(7)] + \
          [rect(0, 0, 10, 0.6, "cream", 0.0, **NO), rect(6.5, 8.5, 9, 11.5, "sky", 0.15), line([(7.75, 8.5), (7.75, 11.5)], 0.1, "white", **NO),
           line([(6.5, 10), (9, 10)], 0.1, "white", **NO), rect(1, 9, 2.8, 10.6, "lemon", 0.1), circle(1.9, 9.8, 0.4, "peach", **NO)]
bg_floor = [rect(0, 0, 10, 4, "floor", 0.0, **NO)] + [line([(0, y), (10, y)], 0.05, "floorDark", **NO) for y in (1, 2, 3)] + \
           [line([(x, y0), (x, y0 + 1)], 0.05, "floorDark", **NO) for y0, xs in ((0, (2.5, 6, 8.5)), (1, (1.2, 4.3, 7.4)), (2, (3, 5.8, 9)), (3, (1.8, 4.9, 8)))
            for x in xs]
room = {"wall_tile": sprite((1, 1), wall_tile), "floor_tile": sprite((1, 1), floor_tile),
        "background_wall": sprite((10, 14), bg_wall, ppu=108), "background_floor": sprite((10, 4), bg_floor, ppu=108)}

# The worlds' rooms. Each look has a backdrop (the wall behind everything,
# stretched to the screen), a floor and side walls drawn over the room's
# colliders (the floor fills y -9.6..-7.5, the side walls x 5.1..5.4 on each
# side, the ceiling y 9.3..9.6), and decorations: separate pieces each
# chapter places where they overlap nothing.
LOOKS = {
    #            wall,      stripe,    floor,     floor line, trim,      trim dark
    "playroom": ("#f3e3d3", "#ead3c0", "#d9b99a", "#c19c7c", "#c79a7a", "#9a6f55"),
    "workshop": ("#eadcc8", "#dfcbb0", "#b7b2c2", "#9b96a8", "#8e8aa0", "#6f6b82"),
    "laboratory": ("#e3f4f0", "#cfe8e2", "#e6eef5", "#bccbd8", "#9fb4cc", "#7890ad"),
    "vault":    ("#ddd7e8", "#cbc3db", "#8f88a6", "#756e8f", "#756e8f", "#5a5473"),
    "attic":    ("#f1dcc0", "#e2c49f", "#c9a27c", "#a97f5c", "#a97f5c", "#85603f"),
}


def backdrop(look):
    wall, stripe = LOOKS[look][0], LOOKS[look][1]
    out = [rect(0, 0, 10, 14, wall, 0.0, **NO)]
    if look == "playroom":  # soft vertical stripes
        out += [rect(0.5 + 1.5 * i, 0, 1.1 + 1.5 * i, 14, stripe, 0.0, **NO) for i in range(7)]
    elif look == "workshop":  # planks with their nails
        for i in range(8):
            out += [line([(1.25 * i, 0), (1.25 * i, 14)], 0.06, stripe, **NO)]
            out += [circle(1.25 * i + 0.62, y, 0.05, stripe, **NO) for y in (0.8, 6.9, 13.2)]
    elif look == "laboratory":  # square tiles
        out += [line([(x, 0), (x, 14)], 0.05, stripe, **NO) for x in range(1, 10)]
        out += [line([(0, y), (10, y)], 0.05, stripe, **NO) for y in range(1, 14)]
    elif look == "vault":  # stone blocks, every other row shifted
        for row in range(14):
            out += [line([(0, row), (10, row)], 0.07, stripe, **NO)]
            off = 0.0 if row % 2 == 0 else 1.0
            out += [line([(off + 2 * k, row), (off + 2 * k, row + 1)], 0.07, stripe, **NO) for k in range(6)]
    elif look == "attic":  # slanted roof beams
        out += [poly([(x, 14), (x + 0.5, 14), (x + 4.5, 0), (x + 4.0, 0)], stripe, **NO) for x in (-4, 0, 4, 8)]
    out += [rect(0, 0, 10, 0.6, LOOKS[look][4], 0.0, **NO)]  # the skirting board
    return out


def floor(look):
    f, fl = LOOKS[look][2], LOOKS[look][3]
    out = [rect(0, 0, 10.8, 2.1, f, 0.0, **NO), rect(0, 1.95, 10.8, 2.1, LOOKS[look][5], 0.0, **NO)]
    if look in ("playroom", "attic"):  # boards
        out += [line([(0, y), (10.8, y)], 0.05, fl, **NO) for y in (0.7, 1.4)]
        out += [line([(x, y0), (x, y0 + 0.7)], 0.05, fl, **NO) for y0, xs in ((0, (2.5, 6.1, 8.9)), (0.7, (1.2, 4.4, 7.6)),
                                                                              (1.4, (3.1, 5.9, 9.5))) for x in xs]
    elif look in ("workshop", "laboratory"):  # tiles
        out += [line([(0, 1.0), (10.8, 1.0)], 0.05, fl, **NO)] + [line([(x, 0), (x, 1.95)], 0.05, fl, **NO)
                                                                    for x in (1.35, 2.7, 4.05, 5.4, 6.75, 8.1, 9.45)]
    else:  # flagstones
        out += [line([(0, 1.0), (10.8, 1.0)], 0.06, fl, **NO)] + [line([(x + (0.9 if r else 0), r), (x + (0.9 if r else 0), r + 1.0)], 0.06, fl, **NO)
                                                                    for r in (0, 1) for x in (1.8, 3.6, 5.4, 7.2, 9.0)]
    return out


def side_wall(look):
    return [rect(0, 0, 0.3, 17.1, LOOKS[look][4], 0.0, **NO), line([(0.15, 0), (0.15, 17.1)], 0.05, LOOKS[look][5], **NO)]


def ceiling(look):
    return [rect(0, 0, 10.2, 0.3, LOOKS[look][4], 0.0, **NO)]


for look in LOOKS:
    room["backdrop_" + look] = sprite((10, 14), backdrop(look), ppu=108)
    room["ground_" + look] = sprite((10.8, 2.1), floor(look), pivot=(5.4, 9.6))
    room["wall_left_" + look] = sprite((0.3, 17.1), side_wall(look), pivot=(5.4, 7.5))
    room["wall_right_" + look] = sprite((0.3, 17.1), side_wall(look), pivot=(-5.1, 7.5))
    room["ceiling_" + look] = sprite((10.2, 0.3), ceiling(look), pivot=(5.1, -9.3))

# Decorations, pivot at the centre.
room["deco_window"] = sprite((2.2, 2.6), [rect(0, 0, 2.2, 2.6, "white", 0.15), rect(0.15, 0.15, 2.05, 2.45, "sky", 0.1),
                                          circle(1.5, 1.9, 0.3, "#fff7b0", **NO), ellipse(0.7, 0.8, 0.4, 0.15, "white", **NO),
                                          line([(1.1, 0.15), (1.1, 2.45)], 0.1, "white", **NO),
                                          line([(0.15, 1.3), (2.05, 1.3)], 0.1, "white", **NO)], pivot=(1.1, 1.3))
room["deco_picture"] = sprite((1.6, 1.4), [rect(0, 0, 1.6, 1.4, "lemon", 0.1), rect(0.15, 0.15, 1.45, 1.25, "cream", 0.05),
                                           circle(0.8, 0.7, 0.3, "peach", **NO),
                                           poly([(0.15, 0.15), (0.6, 0.6), (0.95, 0.3), (1.45, 0.75), (1.45, 0.15)], "green", **NO)],
                       pivot=(0.8, 0.7))
room["deco_toys"] = sprite((1.8, 1.0), [rect(0, 0, 1.8, 0.15, "brown", 0.05), rect(0.15, 0.15, 0.6, 0.6, "red", 0.08),
                                        circle(0.95, 0.4, 0.25, "sky"), poly([(1.2, 0.15), (1.65, 0.15), (1.42, 0.75)], "lemon")],
                    pivot=(0.9, 0.5))
room["deco_pegboard"] = sprite((2.2, 1.6), [rect(0, 0, 2.2, 1.6, "peach", 0.1)] +
                               [circle(0.25 + 0.35 * i, 0.25 + 0.37 * j, 0.04, "brownDark", **NO) for i in range(6) for j in range(4)] +
                               [line([(0.5, 0.3), (0.5, 1.1)], 0.12, "brownDark"), rect(0.3, 1.05, 0.7, 1.3, "greyDark", 0.05),
                                line([(1.3, 0.3), (1.3, 1.0)], 0.1, "grey"), circle(1.3, 1.15, 0.16, "grey"),
                                circle(1.3, 1.15, 0.06, "peach", **NO), line([(1.8, 0.3), (1.8, 1.3)], 0.08, "red")],
                        pivot=(1.1, 0.8))
room["deco_clock"] = sprite((1.2, 1.2), [circle(0.6, 0.6, 0.58, "white"), circle(0.6, 0.6, 0.06, "ink", **NO),
                                         line([(0.6, 0.6), (0.6, 0.98)], 0.06, "ink"), line([(0.6, 0.6), (0.88, 0.6)], 0.06, "ink")]
                        + [circle(0.6 + 0.45 * math.cos(math.radians(a)), 0.6 + 0.45 * math.sin(math.radians(a)), 0.03, "greyDark", **NO)
                           for a in range(0, 360, 30)], pivot=(0.6, 0.6))
room["deco_poster"] = sprite((1.6, 2.0), [rect(0, 0, 1.6, 2.0, "white", 0.08), ellipse(0.8, 1.1, 0.55, 0.2, "lavender", outlineWidth=0.03),
                                          ellipse(0.8, 1.1, 0.2, 0.55, "mint", outlineWidth=0.03), circle(0.8, 1.1, 0.1, "red", **NO),
                                          rect(0.3, 0.25, 1.3, 0.35, "grey", 0.03, **NO)], pivot=(0.8, 1.0))
room["deco_flasks"] = sprite((1.8, 1.1), [rect(0, 0, 1.8, 0.12, "steel", 0.04),
                                          poly([(0.2, 0.12), (0.6, 0.12), (0.45, 0.55), (0.45, 0.85), (0.35, 0.85), (0.35, 0.55)], "mint"),
                                          rect(0.8, 0.12, 1.05, 0.9, "pink", 0.1), circle(1.45, 0.4, 0.28, "lemon"),
                                          rect(1.39, 0.6, 1.51, 0.95, "lemon", 0.03)], pivot=(0.9, 0.55))
room["deco_lamp"] = sprite((1.0, 1.6), [circle(0.5, 1.1, 0.45, "#fff7b066", **NO), rect(0.35, 0.0, 0.65, 0.7, "brownDark", 0.08),
                                        poly([(0.2, 0.7), (0.8, 0.7), (0.65, 0.95), (0.35, 0.95)], "greyDark"),
                                        ellipse(0.5, 1.15, 0.16, 0.24, "orange"), ellipse(0.5, 1.1, 0.08, 0.13, "lemon", **NO)],
                       pivot=(0.5, 0.8))
room["deco_shield"] = sprite((1.4, 1.7), [poly([(0.05, 1.65), (1.35, 1.65), (1.35, 0.8), (0.7, 0.05), (0.05, 0.8)], "lavender"),
                                          poly([(0.7, 1.65), (1.35, 1.65), (1.35, 0.8), (0.7, 0.05)], "lavenderDark", **NO),
                                          line([(0.3, 1.25), (1.1, 0.55)], 0.14, "steel"), line([(1.1, 1.25), (0.3, 0.55)], 0.14, "steel")],
                       pivot=(0.7, 0.85))
room["deco_round_window"] = sprite((1.6, 1.6), [circle(0.8, 0.8, 0.78, "brown"), circle(0.8, 0.8, 0.62, "sky"),
                                                line([(0.18, 0.8), (1.42, 0.8)], 0.08, "brown", **NO),
                                                line([(0.8, 0.18), (0.8, 1.42)], 0.08, "brown", **NO)], pivot=(0.8, 0.8))
room["deco_bulb"] = sprite((0.8, 1.5), [line([(0.4, 1.5), (0.4, 0.75)], 0.04, "ink"), circle(0.4, 0.5, 0.38, "#fff7b066", **NO),
                                        rect(0.3, 0.6, 0.5, 0.8, "greyDark", 0.04), circle(0.4, 0.45, 0.18, "lemon")],
                       pivot=(0.4, 0.75))
write("room", room)

# ---------------------------------------------------------------- targets and hazards
goal = [circle(0.5, 0.5, 0.46, "#fff7b088", **NO), circle(0.5, 0.5, 0.36, "glow"), poly(star(0.5, 0.5, 0.3, 0.13), "gold")]
move_target = [circle(0.5, 0.5, 0.42, "orange"), circle(0.5, 0.5, 0.24, "cream"), circle(0.5, 0.5, 0.1, "orange")]
multi_target = [poly([(0.5, 0.95), (0.92, 0.5), (0.5, 0.05), (0.08, 0.5)], "lavender"), circle(0.5, 0.5, 0.2, "white"),
                circle(0.5, 0.5, 0.09, "lavenderDark", **NO)]
# The thorns and the saw in dark steel: they stand out on every world's wall.
thorn = [rect(0, 0, 2, 0.2, "lemon", 0.08)] + \
        [poly([(0.1 + 0.3 * i, 0.02), (0.22 + 0.3 * i, 0.02), (0.34 + 0.3 * i, 0.18), (0.22 + 0.3 * i, 0.18)], "ink", **NO) for i in range(6)] + \
        [poly([(0.05 + 0.38 * i, 0.15), (0.24 + 0.38 * i, 0.75), (0.43 + 0.38 * i, 0.15)], "steel") for i in range(5)]
teeth = []
for i in range(24):
    a = math.radians(i * 15)
    r = 0.48 if i % 2 == 0 else 0.38
    teeth.append((0.5 + r * math.cos(a), 0.5 + r * math.sin(a)))
saw = [poly(teeth, "greyDark"), circle(0.5, 0.5, 0.3, "#e4e2ec"), circle(0.5, 0.5, 0.09, "greyDark"),
       line(arc(0.5, 0.5, 0.2, 200, 280, 6), 0.04, "white", **NO)]
pin = [rect(0.3, 0.38, 3.0, 0.62, "gold", 0.12), circle(0.35, 0.5, 0.3, "goldDark"), circle(0.35, 0.5, 0.12, "cream"),
       line([(0.8, 0.56), (2.8, 0.56)], 0.04, "#fff1c0", **NO)]
# Where something dropped or carried must end up (a bomb on the monster, the
# doll in the scanner): a dashed ring under a down arrow, in the goal's gold.
target_mark = [line(arc(0.6, 0.45, 0.4, a, a + 28, 3), 0.08, "goldDark", **NO) for a in range(0, 360, 45)] + \
              [poly([(0.44, 1.45), (0.76, 1.45), (0.76, 1.1), (0.92, 1.1), (0.6, 0.72), (0.28, 1.1), (0.44, 1.1)], "gold")]
write("hazards", {"goal": sprite((1, 1), goal), "target_mark": sprite((1.2, 1.5), target_mark, pivot=(0.6, 0.45)), "move_target": sprite((1, 1), move_target), "multi_target": sprite((1, 1), multi_target),
                  "thorn": sprite((2, 0.8), thorn), "saw_blade": sprite((1, 1), saw), "pin": sprite((3.1, 1), pin)})

# ---------------------------------------------------------------- monster, doll, bomb
fur = []
for i in range(13):
    a = 200 + i * (140 / 12)
    fur.append((0.75 + 0.7 * math.cos(math.radians(a)), 0.72 + 0.6 * math.sin(math.radians(a))))
moggo_body = [circle(0.75, 0.82, 0.62, "moggo"), poly([(0.28, 1.3), (0.2, 1.62), (0.48, 1.38)], "moggoDark"),
              poly([(1.22, 1.3), (1.3, 1.62), (1.02, 1.38)], "moggoDark"), poly(fur + [(1.4, 0.9), (0.1, 0.9)], "moggo"),
              ellipse(0.75, 0.55, 0.3, 0.2, "#a9c6ff", **NO)]
moggo_face = [circle(0.52, 1.0, 0.17, "white"), circle(0.98, 1.0, 0.2, "white"), circle(0.55, 0.98, 0.07, "ink", **NO),
              circle(1.0, 0.97, 0.08, "ink", **NO),
              poly([(0.5, 0.72), (0.6, 0.62), (0.68, 0.72), (0.78, 0.62), (0.86, 0.72), (0.96, 0.62), (1.02, 0.72)], "white", outlineWidth=0.035)]
moggo_dead_face = [line([(0.42, 1.1), (0.62, 0.9)], 0.06, "ink"), line([(0.42, 0.9), (0.62, 1.1)], 0.06, "ink"),
                   line([(0.88, 1.1), (1.08, 0.9)], 0.06, "ink"), line([(0.88, 0.9), (1.08, 1.1)], 0.06, "ink"),
                   line([(0.55, 0.68), (0.95, 0.68)], 0.05, "ink")]
doll = [rect(0.3, 0.05, 0.42, 0.4, "skin", 0.06), rect(0.58, 0.05, 0.7, 0.4, "skin", 0.06),
        poly([(0.5, 0.95), (0.15, 0.25), (0.85, 0.25)], "pink"), circle(0.5, 1.15, 0.3, "skin"),
        poly(arc(0.5, 1.15, 0.34, 0, 180, 12), "orange"), circle(0.4, 1.12, 0.05, "ink", **NO), circle(0.6, 1.12, 0.05, "ink", **NO),
        line([(0.42, 1.0), (0.58, 1.0)], 0.03, "ink", **NO), line([(0.3, 0.55), (0.7, 0.55)], 0.03, "white", **NO)]
bomb = [circle(0.48, 0.45, 0.38, "navy"), rect(0.38, 0.78, 0.62, 0.92, "greyDark", 0.04),
        line([(0.5, 0.92), (0.6, 1.05), (0.75, 1.05)], 0.05, "brownDark"), poly(star(0.8, 1.05, 0.13, 0.06, 6), "gold"),
        ellipse(0.35, 0.58, 0.09, 0.05, "#ffffff66", **NO)]
write("creatures", {"moggo": sprite((1.5, 1.7), moggo_body + moggo_face), "moggo_dead": sprite((1.5, 1.7), moggo_body + moggo_dead_face),
                    "doll": sprite((1, 1.5), doll), "bomb": sprite((1, 1.2), bomb)})

# ---------------------------------------------------------------- devices
emitter = [rect(0.05, 0.15, 0.75, 0.85, "greyDark", 0.12), rect(0.15, 0.3, 0.45, 0.7, "steel", 0.08),
           rect(0.7, 0.3, 0.95, 0.7, "grey", 0.06), circle(0.95, 0.5, 0.12, "beam"), circle(0.95, 0.5, 0.05, "white", **NO)]
# The emitter about to fire (a blinking beam's last moments off): its tip glows
# orange and throws sparks.
emitter_warn = emitter[:3] + [circle(0.95, 0.5, 0.15, "#ffa35c88", **NO), circle(0.95, 0.5, 0.12, "orange"),
                              circle(0.95, 0.5, 0.06, "lemon", **NO)] + \
               [line([(0.95 + 0.17 * math.cos(math.radians(a)), 0.5 + 0.17 * math.sin(math.radians(a))),
                      (0.95 + 0.3 * math.cos(math.radians(a)), 0.5 + 0.3 * math.sin(math.radians(a)))], 0.045, "orange", **NO)
                for a in (-120, -70, 70, 120)] + [rect(0.2, 0.38, 0.4, 0.62, "orange", 0.05, **NO)]
button_base = [rect(0.05, 0.0, 0.95, 0.25, "greyDark", 0.08)]
red_plate = [rect(0.05, 0.0, 0.95, 0.25, "redDark", 0.08), circle(0.14, 0.12, 0.05, "white", **NO), circle(0.86, 0.12, 0.05, "white", **NO)]


# The buttons say which hand presses them by colour and by shape: the blue
# hand's a blue dome with a white triangle on a grey plate, the red hand's a
# red block with a white square on a red plate with two bolts (the same marks
# the hands carry in the colour-blind look). The lamp on the plate tells the
# state of the beams the button switches: lit while they are on, dark off;
# the cap stands up while they are on and sits pressed down when off.
def lamp(on):
    if on:
        return [circle(0.5, 0.12, 0.1, "#7ff0ff66", **NO), circle(0.5, 0.12, 0.06, "beam", outlineWidth=0.03),
                circle(0.48, 0.14, 0.02, "white", **NO)]
    return [circle(0.5, 0.12, 0.06, "navy", outlineWidth=0.03)]


def blue_hand_button(on):
    h = 0.24 if on else 0.15  # the dome's height over the plate
    cap = [poly([(0.16, 0.22)] + arc(0.5, 0.22, 0.34, 180, 0, 12)[1:-1] + [(0.84, 0.22)], "blue")]
    cap[0]["points"] = [[round(x, 4), round(0.22 + (y - 0.22) * h / 0.34, 4)] for x, y in cap[0]["points"]]
    top = 0.22 + h
    mark = poly([(0.4, 0.26), (0.6, 0.26), (0.5, 0.26 + (top - 0.26) * 0.85)], "white", outlineWidth=0.03)
    return button_base + lamp(on) + cap + [ellipse(0.37, 0.22 + h * 0.62, 0.07, 0.03, "#ffffff77", **NO), mark]


def red_hand_button(on):
    top = 0.5 if on else 0.38
    cy, h = (0.2 + top) / 2, (top - 0.2) * 0.34
    return red_plate + lamp(on) + [rect(0.2, 0.2, 0.8, top, "red", 0.06), rect(0.25, top - 0.06, 0.4, top - 0.035, "#ffffff66", 0.02, **NO),
                                   rect(0.5 - h, cy - h, 0.5 + h, cy + h, "white", 0.02, outlineWidth=0.03)]


scanner = [rect(0.05, 0.0, 0.95, 1.3, "steel", 0.12), rect(0.18, 0.45, 0.82, 1.15, "screen", 0.08),
           circle(0.5, 0.72, 0.15, "mint", **NO)] + [line([(0.38 + 0.08 * i, 0.86), (0.38 + 0.08 * i, 1.02)], 0.05, "mint", **NO) for i in range(4)] + \
          [line([(0.22, 0.8), (0.78, 0.8)], 0.03, "white", **NO), circle(0.3, 0.2, 0.07, "red"), circle(0.5, 0.2, 0.07, "green")]
tv_case = [line([(0.55, 1.15), (0.35, 1.45)], 0.05, "ink"), line([(0.95, 1.15), (1.15, 1.45)], 0.05, "ink"),
           rect(0.05, 0.15, 1.45, 1.15, "brown", 0.16), rect(0.35, 0.0, 0.5, 0.18, "brownDark", 0.04), rect(1.0, 0.0, 1.15, 0.18, "brownDark", 0.04),
           circle(1.3, 0.85, 0.07, "gold"), circle(1.3, 0.6, 0.07, "gold"), rect(1.2, 0.25, 1.4, 0.4, "navy", 0.04)]
tv_off = tv_case + [rect(0.17, 0.27, 1.13, 1.03, "navy", 0.12), line([(0.3, 0.85), (0.45, 0.95)], 0.05, "#ffffff44", **NO)]
tv_noise = tv_case + [rect(0.17, 0.27, 1.13, 1.03, "grey", 0.12)] + \
           [line([(0.25, y), (1.05, y)], 0.05, c, capVertices=2, **NO) for y, c in
            ((0.38, "white"), (0.5, "greyDark"), (0.6, "white"), (0.72, "greyDark"), (0.83, "white"), (0.93, "greyDark"))]
tape = [rect(0.0, 0.0, 1.2, 0.7, "navy", 0.08), rect(0.15, 0.35, 1.05, 0.6, "cream", 0.05), circle(0.38, 0.22, 0.12, "white"),
        circle(0.82, 0.22, 0.12, "white"), line([(0.38, 0.34), (0.82, 0.34)], 0.03, "brownDark", **NO),
        line([(0.22, 0.5), (0.9, 0.5)], 0.03, "red", **NO)]
key = [circle(0.3, 0.5, 0.22, "gold"), circle(0.3, 0.5, 0.09, "cream"), rect(0.45, 0.43, 1.15, 0.57, "gold", 0.06),
       rect(0.85, 0.25, 0.95, 0.45, "gold", 0.03), rect(1.02, 0.3, 1.12, 0.45, "gold", 0.03)]
coin = [circle(0.5, 0.5, 0.45, "goldDark"), circle(0.5, 0.5, 0.34, "gold", **NO), poly(star(0.5, 0.5, 0.18, 0.08), "lemon", outlineWidth=0.03),
        line(arc(0.5, 0.5, 0.34, 110, 160, 5), 0.05, "#fff6c8", **NO)]
coin_bag = [poly([(0.2, 0.1), (0.8, 0.1)] + arc(0.5, 0.42, 0.4, 350, 530, 14)[::-1][:0] + [(0.92, 0.45), (0.7, 0.78), (0.3, 0.78), (0.08, 0.45)], "brown"),
            rect(0.32, 0.72, 0.68, 0.86, "brownDark", 0.06), poly([(0.32, 0.86), (0.2, 1.05), (0.5, 0.95), (0.8, 1.05), (0.68, 0.86)], "brown"),
            circle(0.5, 0.42, 0.18, "gold"), poly(star(0.5, 0.42, 0.1, 0.045), "lemon", **NO)]
# A key button: a grey cap under a gold padlock until its key is brought back.
button_locked = button_base + [ellipse(0.5, 0.3, 0.34, 0.22, "grey"), ellipse(0.42, 0.36, 0.1, 0.05, "#ffffff55", **NO),
                               line([(0.38, 0.52), (0.38, 0.7), (0.44, 0.78), (0.56, 0.78), (0.62, 0.7), (0.62, 0.52)], 0.07, "steel",
                                    cornerVertices=4),
                               rect(0.3, 0.28, 0.7, 0.58, "gold", 0.06), circle(0.5, 0.46, 0.05, "ink", **NO),
                               rect(0.48, 0.33, 0.52, 0.45, "ink", None, **NO),
                               # the key it takes, on the plate beside the padlock
                               circle(0.17, 0.6, 0.08, "gold"), circle(0.17, 0.6, 0.03, "cream", **NO),
                               rect(0.145, 0.3, 0.195, 0.53, "gold", 0.02), rect(0.195, 0.33, 0.25, 0.37, "gold", 0.01)]
# The television of the tape chapters, dark and then playing.
tv_dark = tv_case + [rect(0.17, 0.27, 1.13, 1.03, "ink", 0.12), line([(0.3, 0.85), (0.45, 0.95)], 0.05, "#ffffff22", **NO)]
tv_on = tv_case + [rect(0.17, 0.27, 1.13, 1.03, "screen", 0.12), line([(0.3, 0.85), (0.45, 0.95)], 0.05, "#ffffffaa", **NO),
                   circle(0.65, 0.65, 0.22, "#fffaf355", **NO)]
# The flash of a shock beam's hit.
shock_burst = [circle(1, 1, 0.8, "#fff7b055", **NO),
               poly([(1.1, 1.95), (0.55, 0.95), (0.95, 0.95), (0.7, 0.05), (1.45, 1.2), (1.05, 1.2), (1.4, 1.95)], "lemon")] + \
              [line(pts, 0.08, "beam", **NO) for pts in (((0.2, 1.4), (0.45, 1.25)), ((1.6, 0.5), (1.85, 0.35)),
                                                          ((0.3, 0.45), (0.5, 0.6)), ((1.55, 1.6), (1.8, 1.75)))]
# The toy scanner booth: a belt, glass, two posts and a hood with its screen.
toy_scanner = [rect(0.35, 0.3, 1.65, 1.62, "#a9d8ff30", None, **NO), rect(0.05, 0.28, 0.38, 1.7, "steel", 0.08),
               rect(1.62, 0.28, 1.95, 1.7, "steel", 0.08), rect(0.0, 0.0, 2.0, 0.36, "greyDark", 0.1)] + \
              [circle(x, 0.18, 0.08, "grey") for x in (0.32, 0.77, 1.23, 1.68)] + \
              [rect(0.0, 1.62, 2.0, 2.2, "lavender", 0.14), rect(0.62, 1.74, 1.38, 2.08, "screen", 0.06),
               rect(0.42, 1.5, 1.58, 1.64, "greyDark", 0.04), rect(0.12, 0.5, 0.3, 0.58, "white", 0.02, **NO),
               rect(1.7, 0.5, 1.88, 0.58, "white", 0.02, **NO)]
# The plate a door's buttons are mounted on.
wall_plate = [rect(0.05, 0.0, 1.65, 1.2, "shadow", 0.18, **NO), rect(0.05, 0.1, 1.65, 1.3, "grey", 0.18)] + \
             [circle(x, y, 0.05, "greyDark", **NO) for x, y in ((0.2, 0.2), (1.5, 0.2), (0.2, 1.1), (1.5, 1.1))]
write("devices", {"beam_emitter": sprite((1.1, 1), emitter), "beam_emitter_warn": sprite((1.1, 1), emitter_warn),
                  "button_blue_hand_on": sprite((1, 0.6), blue_hand_button(True)),
                  "button_blue_hand_off": sprite((1, 0.6), blue_hand_button(False)),
                  "button_red_hand_on": sprite((1, 0.6), red_hand_button(True)),
                  "button_red_hand_off": sprite((1, 0.6), red_hand_button(False)), "scanner": sprite((1, 1.3), scanner),
                  "television": sprite((1.5, 1.5), tv_off), "television_noise": sprite((1.5, 1.5), tv_noise),
                  "tape": sprite((1.2, 0.7), tape), "key": sprite((1.2, 1), key), "coin": sprite((1, 1), coin),
                  "coin_bag": sprite((1, 1.1), coin_bag), "button_locked": sprite((1, 0.9), button_locked, pivot=(0.5, 0.3)),
                  "television_off": sprite((1.5, 1.5), tv_dark), "shock_burst": sprite((2, 2), shock_burst),
                  "television_on": sprite((1.5, 1.5), tv_on), "toy_scanner": sprite((2.0, 2.2), toy_scanner),
                  "wall_plate": sprite((1.7, 1.3), wall_plate)})


# ---------------------------------------------------------------- UI (1 unit = 100 canvas pixels)
play_icon = [poly([(0.75, 0.55), (0.75, 1.55), (1.5, 1.05)], "white", outlineWidth=0.06)]
gear = []
for i in range(16):
    a = math.radians(i * 22.5)
    r = 0.55 if i % 2 == 0 else 0.42
    gear.append((1.0 + r * math.cos(a), 1.05 + r * math.sin(a)))
settings_icon = [poly(gear, "white", outlineWidth=0.06), circle(1.0, 1.05, 0.18, "lavenderDark")]
restart_icon = [line(arc(1.0, 1.05, 0.45, 70, 340, 14), 0.18, "white", capVertices=4),
                poly([(1.2, 1.2), (1.62, 1.28), (1.52, 0.82)], "white", outlineWidth=0.05)]
skip_icon = [poly([(0.5, 0.6), (0.5, 1.5), (1.05, 1.05)], "white", outlineWidth=0.05),
             poly([(1.0, 0.6), (1.0, 1.5), (1.55, 1.05)], "white", outlineWidth=0.05)]
home_icon = [poly([(0.45, 1.05), (1.0, 1.6), (1.55, 1.05)], "white", outlineWidth=0.05), rect(0.6, 0.5, 1.4, 1.1, "white", 0.06),
             rect(0.88, 0.5, 1.12, 0.85, "mintDark", 0.05, **NO)]
next_icon = [line([(0.5, 1.05), (1.4, 1.05)], 0.2, "white", capVertices=4),
             line([(1.05, 1.45), (1.45, 1.05), (1.05, 0.65)], 0.2, "white", cornerVertices=4, capVertices=4)]
panel = [rect(0.0, -0.1, 8.0, 9.9, "shadow", 0.6, **NO), rect(0.0, 0.0, 8.0, 10.0, "cream", 0.6),
         rect(0.4, 8.2, 7.6, 9.6, "peach", 0.4), rect(0.4, 0.4, 7.6, 7.8, "white", 0.4, outlineWidth=0.04)]
write("ui", {"ui_panel": sprite((8, 10), panel), "ui_button_play": sprite((2, 2), ui_button("green", play_icon)),
             "ui_button_settings": sprite((2, 2), ui_button("lavender", settings_icon)),
             "ui_button_restart": sprite((2, 2), ui_button("orange", restart_icon)),
             "ui_button_skip": sprite((2, 2), ui_button("sky", skip_icon)),
             "ui_button_home": sprite((2, 2), ui_button("mint", home_icon)),
             "ui_button_next": sprite((2, 2), ui_button("green", next_icon)),
             "ui_button_blank": sprite((2, 2), ui_button("gold", []))}, outline_width=0.08)

# ---------------------------------------------------------------- screens (1 unit = 100 canvas pixels)
cart_icon = [line([(0.45, 1.45), (0.62, 1.45), (0.78, 0.85), (1.45, 0.85), (1.58, 1.3), (0.7, 1.3)], 0.1, "white", cornerVertices=3, capVertices=3),
             circle(0.86, 0.62, 0.11, "white", outlineWidth=0.04), circle(1.36, 0.62, 0.11, "white", outlineWidth=0.04)]
wheel_icon = [circle(1.0, 1.05, 0.55, "white", outlineWidth=0.06)] + \
             [poly([(1.0, 1.05)] + arc(1.0, 1.05, 0.5, a, a + 45, 4), c, **NO) for a, c in
              ((0, "red"), (90, "gold"), (180, "mint"), (270, "sky"))] + \
             [circle(1.0, 1.05, 0.1, "navy"), poly([(0.92, 1.68), (1.08, 1.68), (1.0, 1.5)], "red", outlineWidth=0.04)]
noads_icon = [rect(0.45, 0.7, 1.55, 1.4, "white", 0.12, outlineWidth=0.05), poly([(0.85, 0.85), (0.85, 1.25), (1.2, 1.05)], "gold", **NO),
              line([(0.45, 0.55), (1.55, 1.55)], 0.14, "red", capVertices=3)]
video_icon = [rect(0.4, 0.68, 1.3, 1.42, "white", 0.14, outlineWidth=0.05), poly([(1.3, 1.05), (1.65, 1.35), (1.65, 0.75)], "white", outlineWidth=0.05),
              poly([(0.72, 0.85), (0.72, 1.25), (1.05, 1.05)], "orange", **NO)]
close_icon = [line([(0.6, 0.65), (1.4, 1.45)], 0.2, "white", capVertices=4), line([(0.6, 1.45), (1.4, 0.65)], 0.2, "white", capVertices=4)]
check_icon = [line([(0.55, 1.05), (0.9, 0.7), (1.5, 1.4)], 0.2, "white", cornerVertices=4, capVertices=4)]
speaker = [poly([(0.45, 0.85), (0.7, 0.85), (1.05, 0.55), (1.05, 1.55), (0.7, 1.25), (0.45, 1.25)], "white", outlineWidth=0.05),
           line(arc(1.1, 1.05, 0.28, -45, 45, 6), 0.08, "white", capVertices=3), line(arc(1.1, 1.05, 0.48, -45, 45, 8), 0.08, "white", capVertices=3)]
note = [line([(0.85, 0.65), (0.85, 1.5), (1.4, 1.62), (1.4, 0.78)], 0.1, "white", cornerVertices=3), ellipse(0.7, 0.65, 0.2, 0.15, "white", outlineWidth=0.05),
        ellipse(1.25, 0.78, 0.2, 0.15, "white", outlineWidth=0.05)]
fullscreen_icon = [line([(x0, y0 + dy), (x0, y0), (x0 + dx, y0)], 0.14, "white", cornerVertices=3, capVertices=3)
                   for x0, y0, dx, dy in ((0.5, 0.55, 0.32, 0.32), (1.5, 0.55, -0.32, 0.32),
                                          (0.5, 1.55, 0.32, -0.32), (1.5, 1.55, -0.32, -0.32))]
pill = [rect(0.0, -0.06, 3.6, 0.94, "shadow", 0.5, **NO), rect(0.0, 0.0, 3.6, 1.0, "cream", 0.5), rect(0.12, 0.62, 3.48, 0.85, "#ffffff88", 0.12, **NO)]
zones = [("green", 0.0), ("sky", 1.0), ("gold", 2.0), ("sky", 3.0), ("green", 4.0)]
bonus_bar = [rect(-0.08, -0.14, 8.08, 1.06, "shadow", 0.5, **NO), rect(-0.08, -0.08, 8.08, 1.08, "navy", 0.5)] + \
            [rect(x * 1.6 + 0.06, 0.06, (x + 1) * 1.6 - 0.06, 0.94, c, 0.36 if x in (0, 4) else 0.12, outlineWidth=0.04) for c, x in zones]
pointer = [poly([(0.0, 1.0), (0.8, 1.0), (0.4, 0.2)], "red", outlineWidth=0.07), circle(0.4, 1.05, 0.16, "white", outlineWidth=0.05)]
frame = [rect(0.0, -0.06, 6.0, 0.74, "shadow", 0.35, **NO), rect(0.0, 0.0, 6.0, 0.8, "navy", 0.4), rect(0.1, 0.1, 5.9, 0.7, "#2c2a45", 0.3, **NO)]
fill = [rect(0.0, 0.0, 5.8, 0.6, "mint", 0.3, outlineWidth=0.03), rect(0.15, 0.38, 5.65, 0.5, "#ffffff77", 0.05, **NO)]
gold_fill = [rect(0.0, 0.0, 5.8, 0.6, "gold", 0.3, outlineWidth=0.03), rect(0.15, 0.38, 5.65, 0.5, "#ffffff77", 0.05, **NO)]
ribbon = [poly([(0.0, 0.2), (0.8, 0.2), (0.8, 1.1), (0.0, 1.1), (0.35, 0.65)], "redDark"),
          poly([(7.2, 0.2), (8.0, 0.2), (7.65, 0.65), (8.0, 1.1), (7.2, 1.1)], "redDark"),
          rect(0.55, 0.35, 7.45, 1.6, "red", 0.25), rect(0.75, 1.25, 7.25, 1.45, "#ffffff55", 0.08, **NO)]
star_badge = [circle(2.0, 2.0, 1.9, "lemon"), poly(star(2.0, 2.0, 1.5, 0.68), "gold", outlineWidth=0.08),
              circle(1.55, 2.25, 0.14, "ink", **NO), circle(2.45, 2.25, 0.14, "ink", **NO), line(arc(2.0, 2.0, 0.42, 200, 340, 8), 0.1, "ink")]
sad_badge = [circle(2.0, 2.0, 1.9, "sky"), circle(2.0, 2.0, 1.45, "white", outlineWidth=0.06), circle(1.5, 2.3, 0.16, "ink", **NO),
             circle(2.5, 2.3, 0.16, "ink", **NO), line(arc(2.0, 1.2, 0.55, 30, 150, 8), 0.12, "ink"), ellipse(2.62, 1.82, 0.1, 0.18, "blue", **NO)]
tower = [rect(0.6, 0.0, 3.4, 6.0, "lavender", 0.1), rect(0.3, 5.8, 3.7, 6.8, "lavenderDark", 0.12)] + \
        [rect(0.3 + i * 0.74, 6.7, 0.3 + i * 0.74 + 0.5, 7.3, "lavenderDark", 0.06) for i in range(5)] + \
        [rect(1.55, 0.0, 2.45, 1.5, "brownDark", 0.42), rect(1.6, 3.4, 2.4, 4.5, "sky", 0.38), line([(2.0, 3.4), (2.0, 4.5)], 0.06, "ink"),
         rect(0.0, -0.2, 4.0, 0.15, "greenDark", 0.07)] + [rect(0.9, 1.9 + j * 1.3, 1.3, 2.1 + j * 1.3, "lavenderDark", 0.05, **NO) for j in range(3)]
logo = [rect(0.0, 0.0, 8.0, 2.4, "shadow", 1.1, **NO), rect(0.0, 0.15, 8.0, 2.55, "peach", 1.1),
        line([(1.0, 0.62), (2.2, 0.78), (3.4, 0.5), (4.6, 0.78), (5.8, 0.5), (7.0, 0.66)], 0.16, "red", cornerVertices=5, capVertices=5),
        circle(7.0, 0.66, 0.22, "red"), circle(1.0, 0.62, 0.22, "blue")]
dunmere = [poly([(0.1, 0.2), (1.0, 1.7), (1.5, 1.0), (1.9, 1.6), (2.9, 0.2)], "mint"), poly([(0.75, 1.25), (1.0, 1.7), (1.25, 1.3)], "white", **NO),
           circle(2.4, 1.7, 0.22, "gold")]
ostrel = [ellipse(1.5, 0.95, 1.2, 0.75, "sky"), poly([(1.0, 1.0), (1.9, 1.55), (2.4, 1.0), (1.9, 1.1)], "white", outlineWidth=0.05),
          circle(2.2, 1.25, 0.08, "ink", **NO), poly([(2.5, 1.2), (2.85, 1.05), (2.5, 1.0)], "orange")]
coin_holder_icon = [circle(0.5, 0.5, 0.45, "goldDark"), circle(0.5, 0.5, 0.34, "gold", **NO), poly(star(0.5, 0.5, 0.18, 0.08), "lemon", outlineWidth=0.03)]
dim = [rect(0.0, 0.0, 1.0, 1.0, "#2a243acc", 0.0, **NO)]
toggle_on = [rect(0.0, 0.0, 1.6, 0.8, "green", 0.4), circle(1.2, 0.4, 0.3, "white")]
toggle_off = [rect(0.0, 0.0, 1.6, 0.8, "grey", 0.4), circle(0.4, 0.4, 0.3, "white")]
def wide_button(color, w=4.4, h=1.5):
    r = h * 0.42
    return [rect(0.0, 0.0, w, h - 0.1, "shadow", r, **NO), rect(0.0, 0.1, w, h, color, r),
            rect(0.25, h - 0.4, w - 0.25, h - 0.18, "#ffffff55", 0.1, **NO)]


write("screens", {"ui_wide_green": sprite((4.4, 1.5), wide_button("green")),
                  "ui_wide_orange": sprite((4.4, 1.5), wide_button("orange")),
                  "ui_wide_sky": sprite((4.4, 1.5), wide_button("sky")),
                  "ui_icon_play": sprite((1, 1), [poly([(0.25, 0.1), (0.25, 0.9), (0.9, 0.5)], "white", outlineWidth=0.07)]),
                  "ui_icon_video": sprite((1.3, 0.8), [rect(0.0, 0.0, 0.9, 0.8, "white", 0.14, outlineWidth=0.06),
                                                       poly([(0.9, 0.4), (1.3, 0.7), (1.3, 0.1)], "white", outlineWidth=0.06),
                                                       poly([(0.3, 0.2), (0.3, 0.6), (0.65, 0.4)], "orange", **NO)]),
                  "ui_icon_next": sprite((1, 1), [line([(0.1, 0.5), (0.85, 0.5)], 0.18, "white", capVertices=4),
                                                  line([(0.5, 0.85), (0.88, 0.5), (0.5, 0.15)], 0.18, "white", cornerVertices=4, capVertices=4)]),
                  "ui_icon_check": sprite((1, 1), [line([(0.1, 0.5), (0.4, 0.2), (0.92, 0.82)], 0.18, "white", cornerVertices=4, capVertices=4)]),
"ui_button_shop": sprite((2, 2), ui_button("pink", cart_icon)),
                  "ui_button_spin": sprite((2, 2), ui_button("gold", wheel_icon)),
                  "ui_button_noads": sprite((2, 2), ui_button("sky", noads_icon)),
                  "ui_button_ad": sprite((2, 2), ui_button("orange", video_icon)),
                  "ui_button_close": sprite((2, 2), ui_button("red", close_icon)),
                  "ui_button_equip": sprite((2, 2), ui_button("green", check_icon)),
                  "ui_button_sound": sprite((2, 2), ui_button("mint", speaker)),
                  "ui_button_music": sprite((2, 2), ui_button("lavender", note)),
                  "ui_button_fullscreen": sprite((2, 2), ui_button("sky", fullscreen_icon)),
                  "ui_pill": sprite((3.6, 1), pill), "ui_bonus_bar": sprite((8, 1), bonus_bar), "ui_pointer": sprite((0.8, 1.25), pointer),
                  "ui_bar_frame": sprite((6, 0.8), frame), "ui_bar_fill": sprite((5.8, 0.6), fill), "ui_bar_fill_gold": sprite((5.8, 0.6), gold_fill),
                  "ui_ribbon": sprite((8, 1.7), ribbon), "ui_star_badge": sprite((4, 4), star_badge, ppu=60), "ui_sad_badge": sprite((4, 4), sad_badge, ppu=50),
                  "home_tower": sprite((4, 7.3), tower), "logo_title": sprite((8, 2.6), logo), "logo_dunmere": sprite((3, 2), dunmere),
                  "logo_ostrel": sprite((3, 2), ostrel), "ui_coin": sprite((1, 1), coin_holder_icon), "ui_dim": sprite((1, 1), dim),
                  "ui_toggle_on": sprite((1.6, 0.8), toggle_on), "ui_toggle_off": sprite((1.6, 0.8), toggle_off)}, outline_width=0.08)

with open(os.path.join(OUT, "palette.json"), "w") as f:
    json.dump({"palette": PALETTE}, f, indent=1)
    f.write("\n")
print("sprites written to", os.path.abspath(OUT))
