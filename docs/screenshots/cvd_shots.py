#!/usr/bin/env python3
"""The battle and the map as players with a red-green (deuteranopia) or a
blue-yellow (tritanopia) colour-vision deficiency see them: real-window shots
at 540x960, driven as window_shots.py does (its Game class), then passed
through a colour matrix with ImageMagick in linear light. Run from the
repository root with an X display that has no window manager:

    Xvfb :12 -screen 0 1200x2000x24 &
    DISPLAY=:12 python3 docs/screenshots/cvd_shots.py

Pictures: docs/screenshots/cvd_{battle,map}_{deutan,tritan}.png, each the
plain shot on the left and the filtered one on the right.
  battle  崑崙's courtyard (the first seed whose gate is 崑崙's): the
          master's spiked orbs among the hero's jade darts
  map     a character's tested choice (seed 23): the check on the button
          carries × 不足 as well as its colour
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from window_shots import Game, OUT, START, GO, LEFT, sect_seeds  # noqa: E402

# Full-severity simulation matrices for linear RGB (Machado, Oliveira and
# Fernandes 2009).
FILTERS = {
    "deutan": "0.367322 0.860646 -0.227968 0.280085 0.672501 0.047413 -0.011820 0.042940 0.968881",
    "tritan": "1.255528 -0.076749 -0.178779 -0.078411 0.930809 0.147602 0.004733 0.691367 0.303900",
}
SEEN = dict(has_agree=1, teach_index0=1, chaping0=1, free_think=1, video_think=1)
SIZE = (540, 960)


def raw(g, path):
    subprocess.run(["import", "-window", g.wid, path], check=True)


def filtered(src, name):
    for kind, m in FILTERS.items():
        out = os.path.join(OUT, "cvd_%s_%s.png" % (name, kind))
        subprocess.run(["convert", src, "(", "+clone", "-colorspace", "RGB", "-color-matrix", m, "-colorspace",
                        "sRGB", ")", "+append", "-colors", "256", "-strip", out], check=True)
        print("  " + os.path.relpath(out))


def main():
    tmp = tempfile.mkdtemp(prefix="jh_cvd_")
    # A hero who lasts but kills slowly, so the master has time to cast.
    g = Game(SIZE, dict(SEEN, cell_count=14, teach_index1=1, teach_item=1, total_role_value0=40,
                        total_role_value1=1, total_role_value4=1), sect_seeds()["kunlun"])
    g.tap(START, 1.5)
    g.tap(GO, 4.0)
    g.tap(LEFT, 1.0)
    shots = []
    for k in range(14):
        time.sleep(0.3)
        p = os.path.join(tmp, "battle_%d.png" % k)
        raw(g, p)
        shots.append(p)
    g.close()

    def share(p, test):
        r = subprocess.run(["convert", p, "-fx", test + "?1:0", "-format", "%[fx:mean]", "info:"],
                           capture_output=True, text=True, check=True)
        return float(r.stdout)

    # The frame kept is the one that holds most of both kinds of shot: the
    # enemies' magenta and the hero's jade.
    def both(p):
        return min(share(p, "r>0.7&&g<0.35&&b>0.3&&b<0.65"), share(p, "r<0.6&&g>0.85&&b>0.7&&b<0.95"))

    filtered(max(shots, key=both), "battle")

    g = Game(SIZE, SEEN, 23)
    g.tap(START, 1.5)
    g.tap(GO, 4.8)
    p = os.path.join(tmp, "map.png")
    raw(g, p)
    g.close()
    filtered(p, "map")
    shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
