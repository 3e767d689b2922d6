#!/usr/bin/env python3
"""The first battle (move 15, starting attributes) in the real window, the
hero steered round a small square with the mouse (the floating stick shows
while the button is held) and standing still between the legs to fire, as a
player who steps away from the crowd plays it. Driven as window_shots.py does
(its Game class). Run from the repository root with an X display that has no
window manager:

    Xvfb :18 -screen 0 1200x2000x24 &
    DISPLAY=:18 python3 docs/screenshots/battle_window_shots.py

Writes the teach panels (battle_window_WxH_teach.png, 256 colours) and a
series of captures taken as fast as they come into $TMPDIR/jh_window_series
(崑崙 and 武當 at 540x960, 崑崙 at 1080x1920), from which crowd, shot, hit, clip
and victory are picked by eye, reduced to 256 colours
(`convert IN -colors 256 -strip OUT`) and copied to docs/screenshots as
battle_window_WxH_NAME.png.
--only=kunlun,wudang,large runs only those fights.
"""
import os
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_shots import Game, START, GO, LEFT, SEEN, BATTLE_TEACH_CLOSE, sect_seeds  # noqa: E402

SERIES = os.path.join(tempfile.gettempdir(), "jh_window_series")
HOLD = (0, -350)  # where the thumb goes down, below the hero
LEGS = [(-160, 0), (0, 160), (160, 0), (0, -160)]  # left, up, right, down


def png(g, path):
    raw = os.path.join(g.dir, "raw.png")
    subprocess.run(["import", "-window", g.wid, raw], check=True)
    subprocess.run(["convert", raw, "-colors", "256", "-strip", path], check=True)


def xy(g, p):
    s = g.w / 1080
    return str(int(g.w / 2 + p[0] * s)), str(int(g.h / 2 - p[1] * s))


def xdo(g, *args):
    subprocess.run(["xdotool"] + list(args), check=True)


def fight(size, seed, tag, seconds, **prefs):
    g = Game(size, dict(SEEN, cell_count=14, **prefs), seed)
    g.tap(START, 1.5)
    g.tap(GO, 4.0)
    g.tap(LEFT, 2.0)
    if tag == "kunlun":
        png(g, os.path.join(SERIES, "battle_window_%dx%d_teach.png" % size))
    g.tap(BATTLE_TEACH_CLOSE, 0.3)
    # captures run beside the steering, so the hero keeps to the player's rhythm however slow they are
    stop = threading.Event()

    def capture():
        k = 0
        while not stop.is_set():
            raw = os.path.join(SERIES, "%s_%dx%d_%03d.png" % (tag, size[0], size[1], k))
            subprocess.run(["import", "-window", g.wid, raw], check=False)
            k += 1

    t = threading.Thread(target=capture)
    t.start()
    t0 = time.time()
    while time.time() - t0 < seconds:
        for dx, dy in LEGS:
            xdo(g, "mousemove", "--window", g.wid, *xy(g, HOLD), "mousedown", "1")
            xdo(g, "mousemove", "--window", g.wid, *xy(g, (HOLD[0] + dx, HOLD[1] + dy)))
            time.sleep(0.5)
            xdo(g, "mouseup", "1")
            time.sleep(0.9)
    stop.set()
    t.join()
    g.close()


def main():
    os.makedirs(SERIES, exist_ok=True)
    only = next((a.split("=", 1)[1].split(",") for a in sys.argv[1:] if a.startswith("--only=")), None)
    kunlun = sect_seeds()["kunlun"]
    if not only or "kunlun" in only:
        fight((540, 960), kunlun, "kunlun", 20)
    if not only or "wudang" in only:
        fight((540, 960), 7, "wudang", 25)  # seed 7's first gate is 武當's
    if not only or "large" in only:
        fight((1080, 1920), kunlun, "kunlun", 25)
    print("series in " + SERIES)


if __name__ == "__main__":
    main()
