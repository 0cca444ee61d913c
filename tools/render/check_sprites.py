#!/usr/bin/env python3
"""Checks that tools/render/make_sprites.py reproduces data/sprites exactly:
runs it into a scratch folder and names every file that differs (a sprite
edited or added by hand in the JSON would be lost on its next run).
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
    differ = [name for name in sorted(os.listdir(out)) if not filecmp.cmp(os.path.join(out, name), os.path.join(DATA, name), False)]
if differ:
    print("make_sprites.py does not reproduce data/sprites:", ", ".join(differ))
    sys.exit(1)
print("make_sprites.py reproduces data/sprites")
