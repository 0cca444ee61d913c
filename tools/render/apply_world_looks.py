#!/usr/bin/env python3
"""Gives every chapter the room of its world: the chapter's "#templates/room..."
instance is pointed at the template of the world's look (data/campaign.json;
"playroom" is templates/room, any other look templates/room_<look>). Its
overrides (decorations moved or left out) stay. Run after reordering worlds.

Usage: tools/render/apply_world_looks.py
"""
import json
import os
import re

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


def room_template(look):
    return "#templates/room" if look == "playroom" else "#templates/room_" + look


def main():
    with open(os.path.join(DATA, "campaign.json")) as f:
        worlds = json.load(f)["worlds"]
    for w in worlds:
        for ch in w["chapters"]:
            path = os.path.join(DATA, "chapters", ch + ".json")
            with open(path) as f:
                text = f.read()
            new = re.sub(r'"#templates/room(_[a-z]+)?"', '"%s"' % room_template(w["look"]), text, count=1)
            if new != text:
                with open(path, "w") as f:
                    f.write(new)
                print("%s: %s" % (ch, w["look"]))


if __name__ == "__main__":
    main()
