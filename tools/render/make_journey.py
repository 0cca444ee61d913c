#!/usr/bin/env python3
"""Writes the journey's art and screens: data/sprites/journey.json (the hint's
finger, the level's own buttons, the map's stops and stars, the extra
settings' icons), data/templates/map_stop.json (one stop of the map), and
adds the journey's objects to data/scenes/SampleScene.json: the level's own
buttons (restart, home, "Show me") with the hint, the first-time help, the map and its button on
the home screen, the extra settings panel. Objects it wrote before are
replaced; nothing else of the scene changes. The shapes and palette are
tools/render/shapes.py's, shared with every sprite script; layout on the
1080 x 1920 canvas, positions in canvas pixels from the centre, y up. Usage: tools/render/make_journey.py
"""
import json
import os
import sys

DATA = os.path.join(os.path.dirname(__file__), "..", "..", "data")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_parts import INK, calls, image, obj, rt, text  # noqa: E402
from shapes import NO, arc, circle, line, poly, rect, sprite, star, ui_button, write_sheet  # noqa: E402


# ---------------------------------------------------------------- sprites
# The hint's finger: a pointing hand, its fingertip at the pivot (world units).
finger = [rect(0.2, 0.0, 0.8, 0.66, "white", 0.2), rect(0.05, 0.22, 0.34, 0.58, "white", 0.13),
          rect(0.56, 0.38, 0.8, 0.74, "white", 0.11), rect(0.33, 0.5, 0.57, 1.3, "white", 0.12),
          line([(0.38, 1.16), (0.52, 1.16)], 0.04, "greyDark", **NO)]
bulb = [circle(1.0, 1.18, 0.42, "white", outlineWidth=0.06), rect(0.8, 0.52, 1.2, 0.8, "white", 0.06, outlineWidth=0.05),
        line([(0.84, 0.45), (1.16, 0.45)], 0.08, "white", capVertices=3),
        line([(0.86, 1.1), (1.0, 0.86), (1.14, 1.1)], 0.06, "goldDark", cornerVertices=2, capVertices=2, **NO)]
restart_icon = [line(arc(1.0, 1.05, 0.45, 70, 340, 14), 0.18, "white", capVertices=4),
                poly([(1.2, 1.2), (1.62, 1.28), (1.52, 0.82)], "white", outlineWidth=0.05)]
home_icon = [poly([(0.45, 1.05), (1.0, 1.6), (1.55, 1.05)], "white", outlineWidth=0.05), rect(0.6, 0.5, 1.4, 1.1, "white", 0.06),
             rect(0.88, 0.5, 1.12, 0.85, "mintDark", 0.05, **NO)]
map_icon = [poly([(0.4, 0.55), (0.8, 0.7), (1.2, 0.55), (1.6, 0.7), (1.6, 1.55), (1.2, 1.4), (0.8, 1.55), (0.4, 1.4)], "white",
                 outlineWidth=0.05),
            line([(0.8, 0.7), (0.8, 1.55)], 0.05, "greyDark", **NO), line([(1.2, 0.55), (1.2, 1.4)], 0.05, "greyDark", **NO),
            line([(0.55, 0.85), (0.95, 1.2), (1.35, 0.95)], 0.06, "red", cornerVertices=2, **NO), circle(1.4, 1.18, 0.1, "red", **NO)]
video_badge = [circle(0.5, 0.5, 0.48, "orange"), rect(0.2, 0.32, 0.66, 0.68, "white", 0.08, **NO),
               poly([(0.66, 0.5), (0.84, 0.66), (0.84, 0.34)], "white", **NO)]
options_icon = [line([(0.5, 1.45), (1.5, 1.45)], 0.1, "white", capVertices=3), circle(0.8, 1.45, 0.16, "white", outlineWidth=0.05),
                line([(0.5, 1.05), (1.5, 1.05)], 0.1, "white", capVertices=3), circle(1.25, 1.05, 0.16, "white", outlineWidth=0.05),
                line([(0.5, 0.65), (1.5, 0.65)], 0.1, "white", capVertices=3), circle(0.9, 0.65, 0.16, "white", outlineWidth=0.05)]
# A stop of the map: a round plate (gold when won, cream when open, grey when locked).
def stop(fill, rim):
    return [circle(1.0, 0.94, 0.95, "shadow", **NO), circle(1.0, 1.0, 0.95, rim), circle(1.0, 1.0, 0.78, fill, **NO),
            circle(0.78, 1.28, 0.2, "#ffffff66", **NO)]
lock = [line(arc(0.5, 0.62, 0.22, 0, 180, 8), 0.1, "greyDark", capVertices=2), rect(0.2, 0.1, 0.8, 0.62, "greyDark", 0.1),
        circle(0.5, 0.36, 0.08, "white", **NO)]
star_full = [poly(star(0.5, 0.5, 0.48, 0.22), "gold", outlineWidth=0.06)]
star_empty = [poly(star(0.5, 0.5, 0.48, 0.22), "cream", outline="$greyDark", outlineWidth=0.05)]
path_dot = [circle(0.5, 0.5, 0.45, "#fffaf3bb", **NO)]
world_banner = [rect(0.0, -0.06, 8.0, 1.14, "shadow", 0.5, **NO), rect(0.0, 0.0, 8.0, 1.2, "lavender", 0.5),
                rect(0.25, 0.82, 7.75, 1.0, "#ffffff55", 0.08, **NO)]
map_paper = [rect(0.0, 0.0, 10.8, 19.2, "cream", 0.0, **NO)] + \
            [circle(0.8 + (i * 2.3) % 10, 0.9 + (i * 3.7) % 18, 0.12, "wallStripe", **NO) for i in range(40)]

sprites = {
    "hint_finger": sprite((1.0, 1.3), finger, pivot=(0.45, 1.26)),
    "ui_button_hint": sprite((2, 2), ui_button("gold", bulb)),
    "ui_button_level_restart": sprite((2, 2), ui_button("orange", restart_icon)),
    "ui_button_level_home": sprite((2, 2), ui_button("mint", home_icon)),
    "ui_button_map": sprite((2, 2), ui_button("sky", map_icon)),
    "ui_button_options": sprite((2, 2), ui_button("lavender", options_icon)),
    "ui_video_badge": sprite((1, 1), video_badge),
    "map_stop_won": sprite((2, 2), stop("gold", "goldDark")),
    "map_stop_open": sprite((2, 2), stop("white", "green")),
    "map_stop_locked": sprite((2, 2), stop("grey", "greyDark")),
    "map_lock": sprite((1, 1), lock),
    "map_star": sprite((1, 1), star_full),
    "map_star_empty": sprite((1, 1), star_empty),
    "map_path_dot": sprite((1, 1), path_dot),
    "map_world_banner": sprite((8, 1.2), world_banner),
    "map_paper": sprite((10.8, 19.2), map_paper),
}


# The colour-blind look: the hands carry a shape of their own (red a square,
# blue a triangle: the marks their buttons always show, tools/render/
# make_sprites.py), the beams' emitters hazard stripes. Each variant is the
# shipped sprite with its mark on top.
def square(cx, cy, h):
    return rect(cx - h, cy - h, cx + h, cy + h, "white", h * 0.25, outlineWidth=0.05)


def triangle(cx, cy, h):
    return poly([(cx - h * 1.15, cy - h * 0.85), (cx + h * 1.15, cy - h * 0.85), (cx, cy + h * 1.15)], "white",
                outlineWidth=0.05)


def variant(file, name, marks):
    src = json.load(open(os.path.join(DATA, "sprites", file + ".json")))
    base = src["sprites"][name]
    width = src.get("outlineWidth", 0.05)
    shapes = []
    for shape in base["shapes"]:
        shape = dict(shape)
        if "outlineWidth" not in shape and shape.get("outline") != "none":
            shape["outlineWidth"] = width
        shapes.append(shape)
    v = dict(base)
    v["shapes"] = shapes + marks
    sprites[name + "_cb"] = v


hazard = [line([(0.12 + i * 0.16, 0.2), (0.26 + i * 0.16, 0.8)], 0.06, "ink", **NO) for i in range(4)]
for hand, mark in (("red_hand", square(0.5, 0.5, 0.15)), ("red_hand_holding", square(0.5, 0.5, 0.15)),
                   ("blue_hand", triangle(0.5, 0.48, 0.14)), ("blue_hand_holding", triangle(0.5, 0.48, 0.14))):
    variant("hands", hand, [mark])
variant("devices", "beam_emitter", hazard)

write_sheet(os.path.join(DATA, "sprites", "journey.json"), sprites, outline_width=0.08)


# ---------------------------------------------------------------- interface objects
def icon_button(id, name, sprite, pos, size, caption, on_click, children=(), font=34, caption_box=None):
    """A picture button with its caption under it; a caption given its own box
    (`caption_box`, its slot in a row of buttons) is fitted to it, so larger
    text never runs into the next caption."""
    w, h = size
    box = caption_box or (max(w + 120, 260), 48)
    kids = [obj(id + "Label", "Label", [rt((0, -h / 2 - 24), box), text(caption, font, INK, fit=bool(caption_box))])]
    return obj(id, name, [rt(pos, size), image(sprite), {"type": "Button", "onClick": on_click}], kids + list(children))


LEVEL = "@levelController:LevelController"
HINT = "@levelHint:LevelHint"

# The level's own buttons: home and restart top left, "Show me" under the settings button.
level_buttons = obj("levelButtons", "LevelButtons", [rt(stretch=True)], [
    icon_button("levelHomeBtn", "LevelHomeButton", "ui_button_level_home", (-450, 850), (110, 110), "HOME",
                calls((LEVEL, "OpenHomeScreen")), caption_box=(136, 60)),
    icon_button("levelRestartBtn", "LevelRestartButton", "ui_button_level_restart", (-310, 850), (110, 110), "RESTART",
                calls((LEVEL, "ResetChapter")), caption_box=(136, 60)),
    icon_button("showMeBtn", "ShowMeButton", "ui_button_hint", (440, 660), (130, 130), "SHOW ME", [], caption_box=(196, 60), children=[
        obj("showMeAdBadge", "AdBadge", [rt((48, 48), (62, 62)), image("ui_video_badge")])]),
], active=False)
level_hint = obj("levelHint", "LevelHint", [{"type": "LevelHint", "buttons": "@levelButtons",
                                             "showMeButton": "@showMeBtn:Button", "adBadge": "@showMeAdBadge",
                                             "freeAfterFailures": 2, "loopPause": 1.0}])

# The help the first time a hand role, object or rule appears (data/first_hints.json).
first_hints = obj("firstHints", "FirstHints", [{"type": "FirstHints", "bubble": "#templates/first_hint", "delay": 0.6,
                                                 "minShow": 1.5, "fadeTime": 0.5}])

MAP = "@mapScreen:JourneyMap"
OPTIONS = "@optionsPanel:AccessibilitySettings"

# The map button on the home screen, right of the play button.
map_button = icon_button("mapBtn", "MapButton", "ui_button_map", (390, -690), (150, 150), "MAP",
                         calls((MAP, "Open")), font=40)

# The map: a sheet of paper over the home screen, the stops scrolling under its title
# (the banner's strip keeps the screen's foot, so its close button sits at the top).
map_screen = obj("mapScreen", "MapScreen", [rt(stretch=True), {"type": "JourneyMap", "scroll": "@mapViewport:ScrollRect",
                                                               "content": "@mapContent:RectTransform",
                                                               "summaryText": "@mapSummary:Text", "rowHeight": 260,
                                                               "worldHeight": 170}], [
    obj("mapPaper", "Paper", [rt(stretch=True), image("map_paper", preserve=False),
                              {"type": "Button", "pressScale": 1.0}]),
    obj("mapViewport", "Viewport", [rt((0, -95), (1080, 1410)), {"type": "ScrollRect", "content": "@mapContent:RectTransform"}], [
        obj("mapContent", "Content", [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                       "anchoredPosition": [0, 0], "sizeDelta": [0, 1410]}])]),
    # The sheet's top and bottom edges cover the stops scrolled past the viewport (and take their presses).
    obj("mapTop", "Top", [rt((0, 790), (1080, 360)), image(color="#fff1d6"), {"type": "Button", "pressScale": 1.0}], [
        obj("mapTopEdge", "Edge", [rt((0, -178), (1080, 8)), image(color="#e6d3b8")])]),
    obj("mapBottom", "Bottom", [rt((0, -880), (1080, 160)), image(color="#fff1d6"), {"type": "Button", "pressScale": 1.0}], [
        obj("mapBottomEdge", "Edge", [rt((0, 78), (1080, 8)), image(color="#e6d3b8")])]),
    obj("mapTitle", "Title", [rt((0, 780), (800, 130)), text("JOURNEY", 96, INK)]),
    obj("mapSummary", "Summary", [rt((0, 680), (700, 70)), text("0 / 0 stars", 48, "#8e8aa0")]),
    icon_button("mapCloseBtn", "MapCloseButton", "ui_button_close", (-440, 690), (110, 110), "CLOSE", calls((MAP, "Close")),
                font=34),
], active=False)


def switch_row(id, caption, y, method):
    return obj(id + "Row", "Row", [rt((0, y), (700, 130))], [
        obj(id + "Text", id[0].upper() + id[1:] + "Text", [rt((-110, 0), (460, 110)), text(caption, 50, INK, True, "MiddleLeft")]),
        obj(id, id[0].upper() + id[1:] + "Switch", [rt((250, 0), (160, 80)), image("ui_toggle_off"),
                                                   {"type": "Button", "onClick": calls((OPTIONS, method))}]),
    ])


# The extra settings, opened from the settings panel.
options_button = icon_button("optionsBtn", "OptionsButton", "ui_button_options", (260, -350), (130, 130), "MORE",
                             calls((OPTIONS, "Open")))
options = obj("optionsPanel", "OptionsPanel", [rt(stretch=True), {
    "type": "AccessibilitySettings", "colourBlindSwitch": "@colourBlind:Image", "reducedMotionSwitch": "@reducedMotion:Image",
    "largeTextSwitch": "@largeText:Image", "vibrationSwitch": "@vibration:Image"}], [
    obj("optionsDim", "Dim", [rt(stretch=True), image(color="#2a243acc"), {"type": "Button", "pressScale": 1.0}]),
    obj("optionsBox", "Panel", [rt((0, 40), (860, 1100)), image("ui_panel", preserve=False)], [
        obj("optionsTitle", "Title", [rt((0, 430), (760, 110)), text("MORE SETTINGS", 66, INK)]),
        switch_row("colourBlind", "Colour-blind look", 250, "ToggleColourBlind"),
        switch_row("reducedMotion", "Reduced motion", 90, "ToggleReducedMotion"),
        switch_row("largeText", "Larger text", -70, "ToggleLargeText"),
        switch_row("vibration", "Vibration", -230, "ToggleVibration"),
        icon_button("closeOptionsBtn", "CloseOptionsButton", "ui_button_close", (0, -410), (120, 120), "CLOSE",
                    calls((OPTIONS, "Close")), font=36),
    ]),
], active=False)

# ---------------------------------------------------------------- into the scene
scene_path = os.path.join(DATA, "scenes", "SampleScene.json")
scene = json.load(open(scene_path))
ours = {"levelButtons", "levelHint", "firstHints", "mapBtn", "mapScreen", "optionsBtn", "optionsPanel"}


def strip(o):
    if "children" in o:
        o["children"] = [strip(c) for c in o["children"] if c.get("id") not in ours]
    return o


scene["objects"] = [strip(o) for o in scene["objects"] if o.get("id") not in ours]
canvas = next(o for o in scene["objects"] if o.get("id") == "canvas")
kids = canvas["children"]
at = next(i for i, c in enumerate(kids) if c.get("id") == "settingBtn") + 1
kids.insert(at, level_buttons)
home = next(c for c in kids if c.get("id") == "homeScreen")
home["children"].append(map_button)
kids.insert(kids.index(home) + 1, map_screen)
settings = next(c for c in kids if c.get("id") == "settingsPanel")
box = next(c for c in settings["children"] if c.get("id") == "settingsBox")
box["children"].append(options_button)
kids.insert(kids.index(settings) + 1, options)
scene["objects"].insert(scene["objects"].index(canvas), level_hint)
scene["objects"].insert(scene["objects"].index(canvas), first_hints)
with open(scene_path, "w") as f:
    json.dump(scene, f, indent=1)
    f.write("\n")
print("journey art and screens written")
