#!/usr/bin/env python3
"""Screenshots of the journey's record and warnings in the real window, driven
by xdotool as window_shots.py does (its Game class), with a prepared save for
each picture. Run from the repository root with an X display that has no
window manager:

    Xvfb :18 -screen 0 1200x2000x24 &
    DISPLAY=:18 python3 docs/screenshots/journey_shots.py 540x960 1080x1920

Pictures: docs/screenshots/journey_NAME_WxH.jpg
  check       a character's tested choice with its check on the button (seed 55: 輕功 4, the hero has 1, ×)
  warn_zero   the reward banner after that test failed: 輕功已盡失
  road_hint   the road card five moves before a gate with a meditation unused
  pickup      the first battle's word over the nearest pickup
  crowd       the hero's silhouette inside a crowd (second gate, a weak hero)
  pause       the pause card over the half of the courtyard the hero is not in
  victory     the victory panel with its results and the first seal
  role        the role panel's record and seals after that victory
  relive      the revive panel with the silver lost and what leaving keeps
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from window_shots import Game, START, GO, LEFT, ROLE_OPEN, BATTLE_TEACH_CLOSE  # noqa: E402

SEEN = dict(has_agree=1, teach_index0=1, chaping0=1, free_think=1, video_think=1)
FOUGHT = dict(SEEN, teach_index1=1, teach_item=1)


def shoot(g, name):
    g.shot("journey_" + name)


def key(g, k):
    subprocess.run(["xdotool", "key", "--window", g.wid, k], check=True)


def road(size):
    g = Game(size, SEEN, 55)
    g.tap(START, 1.5)
    g.tap(GO, 4.8)
    shoot(g, "check")
    g.tap(LEFT, 1.0)
    shoot(g, "warn_zero")
    g.close()
    g = Game(size, dict(SEEN, cell_count=10, free_think=0), 7)
    g.tap(START, 1.5)
    shoot(g, "road_hint")
    g.close()


def first_battle(size):
    g = Game(size, dict(SEEN, teach_index1=1, cell_count=14, total_role_value0=9, total_role_value1=9,
                        total_role_value4=6, total_xiuwei=12, battles_won=2, battles_lost=1, seal_wins0=2,
                        best_tenths0=83), 7)
    g.tap(START, 1.5)
    g.tap(GO, 4.0)
    g.tap(LEFT, 1.2)
    shoot(g, "pickup")
    time.sleep(9)
    shoot(g, "victory")
    g.tap((0, -390), 2.0)
    g.tap(ROLE_OPEN, 1.0)
    shoot(g, "role")
    g.close()


def crowd(size):
    g = Game(size, dict(FOUGHT, cell_count=74, total_role_value0=30, total_role_value1=1), 7)
    g.tap(START, 1.5)
    g.tap(GO, 4.0)
    g.tap(LEFT, 4.5)
    shoot(g, "crowd")
    key(g, "Escape")
    time.sleep(0.8)
    shoot(g, "pause")
    g.close()


def defeat(size):
    g = Game(size, dict(FOUGHT, cell_count=14, total_role_value0=1, total_gold=35), 7)
    g.tap(START, 1.5)
    g.tap(GO, 4.0)
    g.tap(LEFT, 9.0)
    shoot(g, "relive")
    g.close()


def main():
    for arg in sys.argv[1:] or ["540x960", "1080x1920"]:
        size = tuple(int(v) for v in arg.split("x"))
        print(arg)
        road(size)
        first_battle(size)
        crowd(size)
        defeat(size)


if __name__ == "__main__":
    main()
