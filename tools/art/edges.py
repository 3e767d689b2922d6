#!/usr/bin/env python3
"""Lists the pictures cut by their own border: a picture with an alpha
channel whose alpha along an edge rises above a trace, so that on screen the
edge shows as a line. Pictures meant to reach their border (backgrounds,
plaques, signs, the bar, the icon, the full-screen hit wash) are left out.

Usage: tools/art/edges.py [PICTURES-DIR]   (exit status 1 when one is cut)
"""
import os
import sys

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
TRACE = 24  # alpha (0..255) an edge may keep: the last of a soft fade
EDGE_TO_EDGE = {"ui/title_bg", "ui/bar_bg", "map/map_bg", "battle/arena", "battle/hit_flash", "app/icon"}
EDGE_TO_EDGE_PREFIXES = ("app/img_bang", "app/img_room")


def cut_sides(path):
    im = Image.open(path)
    if im.mode != "RGBA":
        return {}  # opaque: saved without alpha, a whole picture by design
    a = np.asarray(im)[:, :, 3]
    sides = dict(top=a[0].max(), bottom=a[-1].max(), left=a[:, 0].max(), right=a[:, -1].max())
    return {k: int(v) for k, v in sides.items() if v > TRACE}


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets", "pictures"))
    cut = 0
    for d, _, files in sorted(os.walk(root)):
        for f in sorted(files):
            if not f.endswith(".png"):
                continue
            name = os.path.relpath(os.path.join(d, f), root)[:-4]
            if name in EDGE_TO_EDGE or name.startswith(EDGE_TO_EDGE_PREFIXES):
                continue
            sides = cut_sides(os.path.join(d, f))
            if sides:
                cut += 1
                print("%s: %s" % (name, ", ".join("%s %d" % kv for kv in sides.items())))
    print("%d cut by their border" % cut)
    return 1 if cut else 0


if __name__ == "__main__":
    sys.exit(main())
