#!/usr/bin/env python3
"""Both pages of the settings in the real window, driven by xdotool as
window_shots.py does (its Game class). Run from the repository root with an
X display that has no window manager:

    Xvfb :11 -screen 0 1200x2000x24 &
    DISPLAY=:11 python3 docs/screenshots/settings_shots.py

Pictures: docs/screenshots/settings_page1.png, settings_page2.png (540x960)
  page1  the sound switch and the way to the second page
  page2  the second page, the music one step down and the quick road chosen
         (a switch away from the usual game is red, else ink)
settings_540x960.jpg and settings_1080x1920.jpg (window_shots.py's first page,
redone here since the page changed), and battle_fewer_flashes_540x960.jpg: fewer flashes and the gentler battle
chosen on the battle's own settings panel, the hero hit: the held ink-red
border instead of the wash over the whole view.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from window_shots import GO, LEFT, OUT, SEEN, START, TITLE_SET, Game  # noqa: E402

MORE = (0, -335)
MUSIC_DOWN, ROAD = (20, 440), (170, -80)
FEWER, GENTLE, PAGE2_CLOSE = (170, 50), (170, -210), (380, 610)
BATTLE_SET = (455, 850)


def png(g, name):
    raw = os.path.join(g.dir, "raw.png")
    subprocess.run(["import", "-window", g.wid, raw], check=True)
    out = os.path.join(OUT, name + ".png")
    subprocess.run(["convert", raw, "-strip", out], check=True)
    print("  " + os.path.relpath(out))


def main():
    g = Game((1080, 1920), dict(has_agree=1, teach_index0=1, chaping0=1), 7)
    g.tap(TITLE_SET, 1.0)
    g.shot("settings")
    g.close()

    g = Game((540, 960), dict(has_agree=1, teach_index0=1, chaping0=1), 7)
    g.tap(TITLE_SET, 1.0)
    g.shot("settings")
    png(g, "settings_page1")
    g.tap(MORE, 1.0)
    g.tap(MUSIC_DOWN, 0.5)
    g.tap(ROAD, 0.8)
    png(g, "settings_page2")
    g.close()

    g = Game((540, 960), dict(SEEN, cell_count=14, teach_index1=1, total_role_value0=40, total_role_value1=1,
                              total_role_value4=1), 7)
    g.tap(START, 1.5)
    g.tap(GO, 4.0)
    g.tap(LEFT, 1.0)
    g.tap(BATTLE_SET, 0.8)  # the fight waits while the panel is up
    g.tap(MORE, 0.8)
    g.tap(FEWER, 0.3)
    g.tap(GENTLE, 0.3)
    g.tap(PAGE2_CLOSE, 0.1)
    raw = os.path.join(g.dir, "raw.png")
    for _ in range(60):  # until a hit shows the border (the left edge turns red)
        subprocess.run(["import", "-window", g.wid, raw], check=True)
        px = subprocess.run(["convert", raw, "-format", "%[fx:int(255*p{4,480}.r)] %[fx:int(255*p{4,480}.g)]",
                             "info:"], capture_output=True, text=True).stdout.split()
        if len(px) == 2 and int(px[0]) > int(px[1]) + 60:
            break
    out = os.path.join(OUT, "battle_fewer_flashes_540x960.jpg")
    subprocess.run(["convert", raw, "-sampling-factor", "1x1", "-quality", "90", "-strip", out], check=True)
    print("  " + os.path.relpath(out))
    g.close()


if __name__ == "__main__":
    main()
