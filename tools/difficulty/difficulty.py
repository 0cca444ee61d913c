#!/usr/bin/env python3
"""The campaign's difficulty measure: every chapter played headless by seeded
random and informed play, its win and fail rates printed per chapter and
drawn as a PNG plot.

  random    grabs a hand (or presses anywhere) and drags it through random
            points, waits, taps;
  informed  drags a random hand straight onto a random goal star, ring,
            button, scanner or key and lets go there.

Each attempt starts the chapter afresh and lasts until it is won, lost or 25
seconds of play have passed. The chapters are played in the campaign's order
(data/campaign.json) and checked against the curve the campaign keeps:
informed play wins at least 80 % of each of the first 5 chapters and at most
70 % of any chapter after the first world unless it is a relief chapter
(tools/difficulty/relief.json).

Usage (after scripts/build default):
  tools/difficulty/difficulty.py [--attempts 100] [--seed 1] [-j 8]
                                 [--out build/difficulty] [CHAPTER...]
Writes OUT/difficulty.json (the figures) and OUT/difficulty.png (the plot).
"gest" is the number of presses in the chapter's winning replay. Measuring the
whole campaign also prints each world's size and the mean informed win rate
of its chapters that are not relief chapters, which falls from world to world.
Plain Python 3, no packages; the player is build/default/longreach_playtest.
"""
import argparse
import concurrent.futures
import json
import os
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
MODES = ("random", "informed")


def replay_gestures(chapter):
    """Presses in the chapter's winning replay (data/replays/<chapter>_win.json), or None."""
    path = os.path.join(ROOT, "data", "replays", chapter + "_win.json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return sum(1 for e in json.load(f).get("events", []) if e.get("type") == "down")


def world_summary(rows, worlds, relief):
    """Per world: its size and the mean informed win rate of its chapters that are not relief;
    a world outside 10-15 chapters, or not harder than the one before it, is a problem."""
    inf = {r["chapter"]: r["informed"]["winRate"] for r in rows}
    out, problems, before = [], [], None
    for w in worlds:
        rates = [inf[c] for c in w["chapters"] if c in inf and c not in relief]
        mean = sum(rates) / len(rates) if rates else None
        note = ""
        if not 10 <= len(w["chapters"]) <= 15:
            note += " holds %d chapters, not 10-15" % len(w["chapters"])
        if mean is not None and before is not None and mean >= before:
            note += " not harder than the world before"
        if note:
            problems.append(w["name"])
        out.append((w["name"], len(w["chapters"]), mean, note.strip()))
        if mean is not None:
            before = mean
    return out, problems


def play(binary, chapter, mode, attempts, seed, frames):
    out = subprocess.run([binary, "--chapter", chapter, "--mode", mode, "--attempts", str(attempts),
                          "--seed", str(seed), "--frames", str(frames)],
                         capture_output=True, text=True, check=False)
    if out.returncode != 0:
        raise SystemExit("difficulty: %s (%s): %s" % (chapter, mode, out.stderr.strip()))
    return json.loads(out.stdout.strip().splitlines()[-1])


# ------------------------------------------------------------------ the plot
# A 3 x 5 pixel font for the labels.
FONT = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001010010010",
    "8": "111101111101111", "9": "111101111001111", "a": "010101111101101", "b": "110101110101110",
    "c": "011100100100011", "d": "110101101101110", "e": "111100110100111", "f": "111100110100100",
    "g": "011100101101011", "h": "101101111101101", "i": "111010010010111", "j": "001001001101010",
    "k": "101101110101101", "l": "100100100100111", "m": "101111111101101", "n": "110101101101101",
    "o": "010101101101010", "p": "110101110100100", "q": "010101101011001", "r": "110101110101101",
    "s": "011100010001110", "t": "111010010010010", "u": "101101101101111", "v": "101101101101010",
    "w": "101101111111101", "x": "101101010101101", "y": "101101010010010", "z": "111001010100111",
    "%": "101001010100101", "_": "000000000000111", "-": "000000111000000", " ": "000000000000000",
    ".": "000000000000010", ":": "000010000010000", "*": "000101010101000", "(": "010100100100010",
    ")": "010001001001010",
}


class Canvas:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = bytearray(bytes(bg) * (w * h))

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            row = y * self.w * 3
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[row + x * 3:row + x * 3 + 3] = bytes(c)

    def text(self, x, y, s, c, scale=2, vertical=False):
        for ch in s.lower():
            g = FONT.get(ch, FONT[" "])
            for i, bit in enumerate(g):
                if bit == "1":
                    gx, gy = i % 3, i // 5 if False else i // 3
                    if vertical:  # reads bottom to top
                        self.rect(x + gy * scale, y - gx * scale - scale, x + gy * scale + scale, y - gx * scale, c)
                    else:
                        self.rect(x + gx * scale, y + gy * scale, x + gx * scale + scale, y + gy * scale + scale, c)
            if vertical:
                y -= 4 * scale
            else:
                x += 4 * scale

    def save(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            raw.extend(self.px[y * self.w * 3:(y + 1) * self.w * 3])

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def plot(rows, worlds, relief, path):
    bar, gap, left, top, plot_h, label_h = 14, 6, 60, 40, 400, 110
    w = left + len(rows) * (bar + gap) + 20
    h = top + plot_h + label_h
    c = Canvas(w, h, (250, 246, 238))
    ink, grid = (60, 52, 70), (214, 206, 196)
    informed_c, random_c, fail_c = (74, 144, 226), (242, 170, 76), (222, 90, 90)
    for pct in (0, 20, 40, 60, 70, 80, 100):
        y = top + plot_h - pct * plot_h // 100
        c.rect(left, y, w - 20, y + 1, (170, 160, 150) if pct in (70, 80) else grid)
        c.text(8, y - 5, "%d%%" % pct, ink)
    c.text(left, 8, "win rate per chapter: informed (blue), random (orange); informed fails (red dot). * relief", ink)
    x = left
    world_of = {}
    for wi, world in enumerate(worlds):
        for name in world["chapters"]:
            world_of[name] = wi
    last_world = None
    for r in rows:
        wi = world_of.get(r["chapter"])
        if wi != last_world and last_world is not None:
            c.rect(x - gap // 2 - 1, top - 10, x - gap // 2 + 1, top + plot_h, ink)
        if wi != last_world and wi is not None:
            c.text(x, top - 12, worlds[wi]["name"], ink)
        last_world = wi
        inf = r["informed"]["winRate"]
        rnd = r["random"]["winRate"]
        y0 = top + plot_h
        c.rect(x, y0 - int(inf * plot_h), x + bar // 2 + 2, y0, informed_c)
        c.rect(x + bar // 2 + 2, y0 - int(rnd * plot_h), x + bar, y0, random_c)
        fy = y0 - int(r["informed"]["failRate"] * plot_h)
        c.rect(x + 3, fy - 2, x + 7, fy + 2, fail_c)
        label = ("*" if r["chapter"] in relief else "") + r["chapter"]
        c.text(x + 2, h - 6, label, ink, vertical=True)
        x += bar + gap
    c.save(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("chapters", nargs="*", help="chapters to measure (default: the whole campaign)")
    ap.add_argument("--attempts", type=int, default=100)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--frames", type=int, default=1500, help="frames an attempt may last (60 a second)")
    ap.add_argument("-j", type=int, default=8)
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "difficulty"))
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "default", "longreach_playtest"))
    a = ap.parse_args()
    if not os.path.exists(a.binary):
        raise SystemExit("difficulty: %s is missing: run scripts/build default first" % a.binary)
    with open(os.path.join(ROOT, "data", "campaign.json")) as f:
        worlds = json.load(f)["worlds"]
    with open(os.path.join(HERE, "relief.json")) as f:
        relief = set(json.load(f)["relief"])
    order = [c for w in worlds for c in w["chapters"]]
    chapters = a.chapters or order
    os.makedirs(a.out, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.j) as pool:
        jobs = {(ch, m): pool.submit(play, a.binary, ch, m, a.attempts, a.seed, a.frames)
                for ch in chapters for m in MODES}
        rows = []
        for ch in chapters:
            row = {"chapter": ch}
            for m in MODES:
                r = jobs[(ch, m)].result()
                row[m] = {"winRate": r["wins"] / r["attempts"], "failRate": r["fails"] / r["attempts"],
                          "meanGestures": r["meanGestures"], "meanWinSeconds": r["meanWinFrames"] / 60.0}
            rows.append(row)
    first_world = set(worlds[0]["chapters"]) if worlds else set()
    print("%-4s %-12s %-10s %8s %8s %8s %8s %5s  %s" % ("#", "chapter", "world", "inf.win", "inf.fail", "rnd.win",
                                                      "rnd.fail", "gest", "note"))
    problems = []
    for r in rows:
        ch = r["chapter"]
        idx = order.index(ch) if ch in order else -1
        world = next((w["name"] for w in worlds if ch in w["chapters"]), "-")
        note = "relief" if ch in relief else ""
        inf = r["informed"]["winRate"]
        if 0 <= idx < 5 and inf < 0.8:
            note += " below 80 % in the first five"
        if ch not in first_world and ch not in relief and inf > 0.7:
            note += " above 70 % after the first world"
        if note.strip() and note.strip() != "relief":
            problems.append(ch)
        r["replayGestures"] = replay_gestures(ch)
        print("%-4s %-12s %-10s %7.0f%% %7.0f%% %7.0f%% %7.0f%% %5s  %s" % (
            idx + 1 if idx >= 0 else "-", ch, world, 100 * inf, 100 * r["informed"]["failRate"],
            100 * r["random"]["winRate"], 100 * r["random"]["failRate"],
            "-" if r["replayGestures"] is None else r["replayGestures"], note.strip()))
    if not a.chapters:
        summary, world_problems = world_summary(rows, worlds, relief)
        print("\n%-12s %8s %12s  %s" % ("world", "chapters", "inf.win*", "note"))
        for name, size, mean, note in summary:
            print("%-12s %8d %11s  %s" % (name, size, "-" if mean is None else "%.0f%%" % (100 * mean), note))
        print("* mean informed win rate of the world's chapters that are not relief chapters")
        problems += world_problems
    with open(os.path.join(a.out, "difficulty.json"), "w") as f:
        json.dump({"attempts": a.attempts, "seed": a.seed, "frames": a.frames, "chapters": rows}, f, indent=1)
    plot(rows, worlds, relief, os.path.join(a.out, "difficulty.png"))
    print("wrote %s and %s" % (os.path.join(a.out, "difficulty.json"), os.path.join(a.out, "difficulty.png")))
    if problems:
        print("off the curve: " + ", ".join(problems))


if __name__ == "__main__":
    sys.exit(main())
