#!/usr/bin/env python3
"""The screens whose texts the word list and the fonts must hold: the
agreement, a long encounter text (the shop's offer), the meditation panel, the
revive panel and the victory panel, in the real window. Same set-up as
window_shots.py (whose Game class it uses):

    Xvfb :13 -screen 0 1200x2000x24 &
    DISPLAY=:13 python3 docs/screenshots/words_shots.py 540x960 1080x1920

Pictures: docs/screenshots/words_NAME_WxH.jpg.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_shots as ws  # noqa: E402

THINK = (195 - 460, -830)  # the 打坐 button, left of 出發 (map_scene.cpp kThinkX)


def journeys(size):
    g = ws.Game(size, {}, 7)
    g.shot("words_agree")
    g.tap(ws.AGREE, 1.5)
    g.tap(ws.START, 1.5)
    g.tap(ws.TEACH, 0.8)
    g.tap(THINK, 0.8)
    g.shot("words_meditation")
    g.close()

    g = ws.Game(size, dict(ws.SEEN, cell_count=99), 7)
    g.tap(ws.START, 1.5)
    g.tap(ws.GO, 4.6)
    g.shot("words_encounter")
    g.close()

    # A strong hero standing still wins; a frail one falls at once.
    for name, prefs, wait in (("words_victory", dict(total_role_value0=30, total_role_value1=2,
                                                     total_role_value4=2), 26),
                              ("words_relive", dict(total_role_value0=1), 12)):
        g = ws.Game(size, dict(ws.SEEN, cell_count=14, **prefs), 7)
        g.tap(ws.START, 1.5)
        g.tap(ws.GO, 4.0)
        g.tap(ws.LEFT, 2.0)
        g.tap(ws.BATTLE_TEACH_CLOSE, 0.5)
        time.sleep(wait)
        g.shot(name)
        g.close()


def main():
    sizes = [tuple(int(v) for v in a.split("x")) for a in sys.argv[1:] if "x" in a] or [(540, 960)]
    for size in sizes:
        print("%dx%d" % size)
        journeys(size)


if __name__ == "__main__":
    main()
