#!/usr/bin/env python3
"""The keys page of the settings in the real window, driven by xdotool as
window_shots.py does (its Game class). Run from the repository root with an
X display that has no window manager:

    Xvfb :12 -screen 0 1200x2000x24 &
    DISPLAY=:12 python3 docs/screenshots/keys_shots.py

Pictures: docs/screenshots/settings_keys_{wait,swap}_540x960.jpg
  wait  向左's first key pressed: the cell waits for the new key
  swap  J pressed for 向左, then D: D was 向右's, so the two are swapped
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from window_shots import Game, SET_CLOSE, TITLE_SET  # noqa: E402,F401

MORE, KEYS = (0, -335), (205, -340)
LEFT_KEY1 = (-110, 210)  # the row of 向左, its first key


def key(g, k):
    subprocess.run(["xdotool", "key", "--window", g.wid, k], check=True)
    time.sleep(0.6)


def main():
    g = Game((540, 960), dict(has_agree=1, teach_index0=1, chaping0=1), 7)
    g.tap(TITLE_SET, 1.0)
    g.tap(MORE, 1.0)
    g.tap(KEYS, 1.0)
    g.tap(LEFT_KEY1, 0.6)
    g.shot("settings_keys_wait")
    key(g, "j")
    g.tap(LEFT_KEY1, 0.4)
    key(g, "d")
    g.shot("settings_keys_swap")
    g.close()


if __name__ == "__main__":
    main()
