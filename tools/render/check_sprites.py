#!/usr/bin/env python3
"""Checks that tools/render/make_sprites.py and make_object_sprites.py
reproduce data/sprites exactly: runs them into a scratch folder and names
every file that differs (a sprite edited or added by hand in the JSON would be
lost on their next run).
Usage: tools/render/check_sprites.py
"""
import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data", "sprites")

with tempfile.TemporaryDirectory() as out:
    subprocess.run([sys.executable, os.path.join(HERE, "make_sprites.py"), out], check=True, stdout=subprocess.DEVNULL)
    subprocess.run([sys.executable, os.path.join(HERE, "make_object_sprites.py"), os.path.join(out, "objects.json")],
                   check=True, stdout=subprocess.DEVNULL)
    differ = [name for name in sorted(os.listdir(out)) if not filecmp.cmp(os.path.join(out, name), os.path.join(DATA, name), False)]
if differ:
    print("the sprite scripts do not reproduce data/sprites:", ", ".join(differ))
    sys.exit(1)
print("the sprite scripts reproduce data/sprites")
