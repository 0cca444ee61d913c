#!/usr/bin/env python3
"""Writes the chapter objects' vector sprites to data/sprites/objects.json:
the monster's parts, stones, the eye, the press, the mace, the shooter and
its fireball, the poison burner, explosions' debris. Same palette and ink
outlines as the rest of the art (tools/render/make_sprites.py).
Usage: tools/render/make_object_sprites.py [OUT_FILE]
"""
import json
import math
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "sprites",
                                                         "objects.json")


# Shared with the other sprite scripts; line, arc, star and sprite below keep
# this sheet's own defaults.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import circle, col, ellipse, poly, rect  # noqa: E402,F401


def line(pts, w, color, **kw):
    kw.setdefault("outline", "none")
    return dict(type="line", points=[[round(x, 4), round(y, 4)] for x, y in pts], width=w, color=col(color), **kw)


def arc(cx, cy, r, a0, a1, n=8):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)), cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n)))
            for i in range(n + 1)]


def star(cx, cy, r0, r1, n, turn=0.0):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r0
        a = math.radians(turn + 180.0 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


S = {}


def sprite(name, size, shapes, pivot=None):
    s = {"size": list(size), "shapes": shapes, "pixelsPerUnit": 100}
    if pivot:
        s["pivot"] = list(pivot)
    S[name] = s


# The monster, in parts for its rig: head with horns, eyes, grin, round
# torso with a pale belly, stubby arms and legs.
sprite("moggo_head", (1.5, 1.2), [
    poly([(0.3, 0.75), (0.16, 1.16), (0.52, 0.9)], "moggoDark"),
    poly([(1.2, 0.75), (1.34, 1.16), (0.98, 0.9)], "moggoDark"),
    ellipse(0.75, 0.55, 0.68, 0.52, "moggo"),
    ellipse(0.5, 0.82, 0.16, 0.07, "#ffffff55", outline="none"),
])
sprite("moggo_eyes", (1.0, 0.5), [
    circle(0.27, 0.25, 0.17, "white"), circle(0.75, 0.25, 0.21, "white"),
    circle(0.3, 0.23, 0.07, "ink", outline="none"), circle(0.77, 0.22, 0.09, "ink", outline="none"),
    circle(0.33, 0.27, 0.025, "white", outline="none"), circle(0.8, 0.27, 0.03, "white", outline="none"),
])
sprite("moggo_mouth", (0.7, 0.3), [
    poly([(0.02, 0.22), (0.12, 0.08), (0.22, 0.2), (0.35, 0.06), (0.48, 0.2), (0.58, 0.08), (0.68, 0.22)], "white",
         outlineWidth=0.035),
])
sprite("moggo_torso", (1.3, 1.0), [
    ellipse(0.65, 0.5, 0.62, 0.48, "moggo"),
    ellipse(0.65, 0.45, 0.34, 0.3, "#a9c6ff", outline="none"),
])
sprite("moggo_arm", (0.34, 0.66), [
    rect(0.04, 0.04, 0.3, 0.62, "moggoDark", r=0.13),
    circle(0.17, 0.12, 0.1, "moggo", outline="none"),
])
sprite("moggo_leg", (0.4, 0.5), [
    rect(0.06, 0.1, 0.34, 0.48, "moggoDark", r=0.12),
    ellipse(0.2, 0.1, 0.19, 0.09, "moggoDark"),
])

# A boulder that drops on the monster.
sprite("stone", (1.2, 1.2), [
    poly([(0.15, 0.35), (0.3, 0.12), (0.62, 0.06), (0.95, 0.2), (1.12, 0.5), (1.02, 0.88), (0.72, 1.1),
          (0.36, 1.06), (0.12, 0.78)], "grey"),
    poly([(0.62, 0.06), (0.95, 0.2), (1.12, 0.5), (1.02, 0.88), (0.86, 0.6), (0.7, 0.3)], "greyDark",
         outline="none"),
    line([(0.32, 0.86), (0.5, 0.96)], 0.06, "white"),
    line([(0.5, 0.42), (0.66, 0.52)], 0.04, "greyDark"),
])

# An eye on the wall and its pupil.
sprite("eye_white", (1.0, 1.0), [circle(0.5, 0.5, 0.46, "white"), ellipse(0.5, 0.2, 0.3, 0.08, "#e9e2f0",
                                                                           outline="none")])
sprite("pupil", (0.36, 0.36), [circle(0.18, 0.18, 0.16, "ink"), circle(0.23, 0.24, 0.05, "white", outline="none")])

# The stamping press: a piston rod up to the ceiling and a heavy head with
# a toothed plate underneath.
teeth = [(0.1, 0.3)]
for i in range(8):
    x = 0.1 + 0.225 * i
    teeth += [(x + 0.1125, 0.02), (x + 0.225, 0.3)]
sprite("press", (2.0, 4.0), [
    rect(0.78, 1.1, 1.22, 4.0, "steel"),
    line([(0.88, 1.2), (0.88, 3.9)], 0.05, "white"),
    rect(0.0, 0.28, 2.0, 1.2, "greyDark", r=0.12),
    rect(0.12, 0.88, 1.88, 1.08, "gold", r=0.05),
    poly(teeth, "grey"),
    circle(0.25, 0.6, 0.07, "grey"), circle(1.75, 0.6, 0.07, "grey"),
], pivot=(1.0, 0.6))

# The mace: a chain from the pivot (the sprite's top) to a spiked ball.
chain = []
for i in range(6):
    y = 2.75 - i * 0.36
    chain.append(ellipse(0.7, y, 0.09, 0.16, "greyDark"))
sprite("mace", (1.4, 3.0), chain + [
    poly(star(0.7, 0.7, 0.5, 0.68, 10, 9), "greyDark"),
    circle(0.7, 0.7, 0.5, "steel"),
    ellipse(0.55, 0.88, 0.14, 0.08, "#ffffff88", outline="none"),
    circle(0.7, 2.92, 0.08, "ink", outline="none"),
], pivot=(0.7, 2.92))

# The shooter: a squat cannon aiming left, and its fireball (flying left,
# tail to the right).
sprite("shooter", (1.6, 1.3), [
    rect(0.6, 0.0, 1.5, 0.5, "brownDark", r=0.1),
    circle(1.05, 0.65, 0.45, "navy"),
    rect(0.0, 0.48, 1.0, 0.86, "navy", r=0.1),
    rect(0.0, 0.44, 0.18, 0.9, "greyDark", r=0.06),
    circle(1.2, 0.8, 0.08, "#ffffff66", outline="none"),
])
sprite("fireball", (1.1, 0.7), [
    poly([(0.35, 0.62), (1.08, 0.5), (0.78, 0.35), (1.06, 0.2), (0.35, 0.08)], "orange"),
    circle(0.36, 0.35, 0.3, "orange"),
    circle(0.34, 0.36, 0.18, "lemon", outline="none"),
    circle(0.3, 0.4, 0.07, "white", outline="none"),
])

# The poison burner: a nozzle on a small tank, puffing green.
sprite("poison_burner", (1.2, 1.0), [
    rect(0.1, 0.0, 1.1, 0.5, "greenDark", r=0.14),
    rect(0.42, 0.45, 0.78, 0.85, "greyDark", r=0.06),
    rect(0.32, 0.8, 0.88, 0.98, "grey", r=0.05),
    poly([(0.45, 0.12), (0.6, 0.38), (0.75, 0.12)], "lemon"),
    circle(0.6, 0.2, 0.03, "ink", outline="none"),
])
# The burner about to puff: the warning sign lit orange, a green glow on the nozzle.
sprite("poison_burner_warn", (1.2, 1.0), [
    rect(0.1, 0.0, 1.1, 0.5, "greenDark", r=0.14),
    rect(0.42, 0.45, 0.78, 0.85, "greyDark", r=0.06),
    ellipse(0.6, 0.9, 0.42, 0.1, "#7ed95799", outline="none"),
    rect(0.32, 0.8, 0.88, 0.98, "#7ed957", r=0.05),
    poly([(0.42, 0.1), (0.6, 0.42), (0.78, 0.1)], "orange"),
    circle(0.6, 0.19, 0.035, "ink", outline="none"),
    rect(0.585, 0.24, 0.615, 0.34, "ink", r=0.01, outline="none"),
])

# A thorn strip whose spikes point up (the floor of a pit), two units wide.
# Dark steel over a base striped like any danger sign, so it reads on every wall.
spikes = [rect(0.0, 0.0, 2.0, 0.22, "lemon", r=0.08)]
spikes += [poly([(0.1 + 0.3 * i, 0.02), (0.22 + 0.3 * i, 0.02), (0.34 + 0.3 * i, 0.2), (0.22 + 0.3 * i, 0.2)], "ink", outline="none")
           for i in range(6)]
for i in range(5):
    x = 0.05 + 0.38 * i
    spikes.append(poly([(x, 0.18), (x + 0.19, 0.82), (x + 0.38, 0.18)], "steel"))
    spikes.append(line([(x + 0.13, 0.3), (x + 0.18, 0.62)], 0.03, "white"))
sprite("thorn_spikes", (2.0, 0.85), spikes)

# A breakable wall block.
sprite("break_wall", (1.0, 2.0), [
    rect(0.0, 0.0, 1.0, 2.0, "brown", r=0.08),
    line([(0.05, 0.66), (0.95, 0.66)], 0.04, "brownDark"), line([(0.05, 1.33), (0.95, 1.33)], 0.04, "brownDark"),
    line([(0.5, 0.04), (0.5, 0.66)], 0.04, "brownDark"), line([(0.3, 0.66), (0.3, 1.33)], 0.04, "brownDark"),
    line([(0.7, 1.33), (0.7, 1.96)], 0.04, "brownDark"),
])

# The saw's stop button on its base.
sprite("saw_button", (1.2, 0.6), [
    rect(0.0, 0.0, 1.2, 0.22, "greyDark", r=0.06),
    rect(0.18, 0.18, 1.02, 0.5, "blue", r=0.12),
    ellipse(0.4, 0.42, 0.12, 0.05, "#ffffff88", outline="none"),
    # the blue hand's mark, as on the beams' blue-hand buttons
    poly([(0.5, 0.24), (0.7, 0.24), (0.6, 0.44)], "white", outlineWidth=0.03),
])

doc = {"outline": "$ink", "outlineWidth": 0.05, "sprites": S}
with open(OUT, "w") as f:
    json.dump(doc, f, indent=1)
    f.write("\n")
print("wrote", len(S), "sprites to", OUT)
