#!/usr/bin/env python3
"""Applies data/campaign.json to the game: the game scene's chapter list
(LevelController.chapters in data/scenes/SampleScene.json) becomes the
worlds' chapters in order, and every chapter gets the room of its world: its
"#templates/room..." instance is pointed at the template of the world's look
("playroom" is templates/room, any other look templates/room_<look>); its
overrides (decorations moved or left out) stay. Run after editing the worlds.

Usage: tools/difficulty/apply_campaign.py
"""
import json
import os
import re

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


# The decorations of the room templates, by id.
DECORATIONS = ("window", "picture", "pegboard", "clock", "poster", "flasks", "lamp", "shield", "roundWindow", "bulb")


def room_template(look):
    return "#templates/room" if look == "playroom" else "#templates/room_" + look


def main():
    with open(os.path.join(DATA, "campaign.json")) as f:
        worlds = json.load(f)["worlds"]
    scene_path = os.path.join(DATA, "scenes", "SampleScene.json")
    with open(scene_path) as f:
        scene = f.read()
    m = re.search(r'("chapters": \[)(\s*)([^\]]*?)(\s*)\]', scene)
    if not m:
        raise SystemExit("apply_campaign: no chapter list in " + scene_path)
    order = [c for w in worlds for c in w["chapters"]]
    listed = ("," + m.group(2)).join('"#chapters/%s"' % c for c in order)
    scene = scene[:m.start()] + m.group(1) + m.group(2) + listed + m.group(4) + "]" + scene[m.end():]
    with open(scene_path, "w") as f:
        f.write(scene)
    print("SampleScene: %d chapters" % len(order))
    for w in worlds:
        for ch in w["chapters"]:
            path = os.path.join(DATA, "chapters", ch + ".json")
            with open(path) as f:
                text = f.read()
            room = room_template(w["look"])
            if '"%s"' % room in text:
                continue
            chapter = json.loads(text)
            for child in chapter["children"]:
                if str(child.get("template", "")).startswith("#templates/room"):
                    child["template"] = room
                    # Another look has other decorations: they are placed anew.
                    overrides = child.get("overrides", {})
                    for deco in DECORATIONS:
                        overrides.pop(deco, None)
                    if not overrides:
                        child.pop("overrides", None)
            with open(path, "w") as f:
                json.dump(chapter, f, indent=1)
                f.write("\n")
            print("%s: %s" % (ch, w["look"]))


if __name__ == "__main__":
    main()
