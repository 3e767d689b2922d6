#!/usr/bin/env python3
"""The large text size (設定 → 更多設定 → 字級 大字) in the real window at
540x960, driven by xdotool as window_shots.py does (its Game class), with
text_size=1 in each prepared save. Run from the repository root with an X
display that has no window manager:

    Xvfb :18 -screen 0 1200x2000x24 &
    DISPLAY=:18 python3 docs/screenshots/large_text_shots.py

Pictures: docs/screenshots/large_text_NAME.png (reduced to 256 colours)
  encounter  the character met after the bamboo grove (seed 7), a tested
             choice whose check takes two lines and lifts the sheet above it
  settings   the settings' second page
  lesson     the map's lesson, grown to hold its text
  victory    the victory panel (a save at move 14, 根骨 30, 力道 5)
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_shots import Game, OUT, START, GO, LEFT, TITLE_SET, SEEN  # noqa: E402

BIG = dict(text_size=1)
MORE = (0, -335)  # 更多設定 on the settings' first page


def png(g, name):
    raw = os.path.join(g.dir, "raw.png")
    subprocess.run(["import", "-window", g.wid, raw], check=True)
    out = os.path.join(OUT, "large_text_%s.png" % name)
    subprocess.run(["convert", raw, "-colors", "256", "-strip", out], check=True)
    print("  " + os.path.relpath(out))


def main():
    size = (540, 960)
    g = Game(size, dict(SEEN, **BIG), 7)
    g.tap(START, 1.5)
    g.tap(GO, 4.6)   # seed 7: the first move is the bamboo grove
    g.tap(LEFT, 4.6)
    png(g, "encounter")
    g.close()

    g = Game(size, dict(SEEN, **BIG), 7)
    g.tap(TITLE_SET, 1.0)
    g.tap(MORE, 1.0)
    png(g, "settings")
    g.close()

    g = Game(size, dict(has_agree=1, **BIG), 7)
    g.tap(START, 1.5)
    png(g, "lesson")
    g.close()

    g = Game(size, dict(SEEN, teach_index1=1, cell_count=14, total_role_value0=30, total_role_value1=5, **BIG), 7)
    g.tap(START, 1.5)
    g.tap(GO, 4.0)
    g.tap(LEFT, 2.0)
    time.sleep(24)  # a strong hero standing still wins well within this
    png(g, "victory")
    g.close()


if __name__ == "__main__":
    main()
