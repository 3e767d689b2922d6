#!/usr/bin/env python3
"""Writes the battle scenarios by playing them once through the driver:

  battle_defeat.script   the hero stands and falls, loses the silver, and is
                         revived by a watched video with 20 s of invincibility;
  battle_leave.script    the hero falls and leaves for the title, which credits
                         the battle's cultivation;
  battle_victory.script  the hero keeps its distance from the enemies and fires
                         whenever it stands, is revived whenever it falls, wins,
                         and the victory button returns to the map at the gate.

Both start with the road of map_journey.script (seed 7), which ends in the
fight at a sect gate. What the enemies do follows from the seed, so the
scripts are written by playing and noting what came up; each checks the
moments that matter, so a change shows as a clear failure. Run it again after
map_journey.script changes or the order of random draws does:

    tests/scenarios/battle_gen.py build/jianghu
"""
import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive import Driven  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def journey():
    """The map journey's commands up to the battle's load, without its header."""
    with open(os.path.join(HERE, "map_journey.script"), encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f]
    while lines and lines[0].startswith("#"):
        lines.pop(0)
    return lines


class Game(Driven):

    def expect(self, key, value, op="=="):
        cmd = f"expect {key} {op} {value}"
        self.send(cmd)  # checked now as well, so the script holds what it says

    def close(self):
        self.dump()  # an expect that failed since the last dump shows here
        self.send("quit", record=False)
        self.p.communicate(timeout=60)


def start(g, header):
    g.lines += header
    for cmd in journey():
        g.send(cmd)
    # The first battle opens with how to fight, time stopped until it closes.
    g.expect("ui.ui_teach.visible", "true")
    g.expect("time_scale", 0)
    g.send("wait 1")
    g.expect("game.game_enemy_max_num", 6)
    g.send("tap btn_teach_close")
    g.expect("ui.ui_teach.visible", "false")
    g.expect("time_scale", 1)
    g.expect("prefs.teach_index1", 1)
    d = g.dump()
    g.expect("ui.txt_alive.text", '"10 / 10"')
    g.expect("ui.txt_hp.text", f'"x {d["logo"]["role_max_hp"]}"')
    g.expect("game.temp_add_enemy", 4)
    g.expect("game.game_enemy_max_num", 6)
    return d


def wait_for(g, key_fn, step="wait 0.5", limit=400):
    for _ in range(limit):
        d = g.dump()
        if key_fn(d):
            return d
        g.send(step)
    g = d["game"]
    raise SystemExit("waited too long: kills %s, hp %s, end %s, relive %s" % (
        g.get("game_kill_num"), d["logo"]["role_hp"], d["ui"]["ui_end"]["visible"], d["ui"]["ui_relive"]["visible"]))


def relive_shown(d):
    return d["ui"]["ui_relive"]["visible"]


def fall(g):
    """Stand until the revive panel shows; checks the defeat. Returns the dump."""
    d = g.dump()
    gold = d["myplay"]["total_gold"]
    g.lines.append(f"# silver before the fall: {gold}")
    d = wait_for(g, relive_shown)
    calls = d["host"]["count"]
    g.expect("ui.ui_relive.visible", "true")
    g.expect("ui.ui_end.visible", "false")
    g.expect("time_scale", 0)
    g.expect("ui.txt_hp.text", '"x 0"')
    g.expect("game.is_win", "false")
    g.expect("myplay.total_gold", 0)
    g.expect("prefs.total_gold", 0)
    g.expect("host.calls.%d" % (calls - 1), "ShowInterstitialAD")
    g.send("wait 1")
    g.expect("host.count", calls)  # time stands still: nothing more happens
    return d


def defeat(binary, out):
    with tempfile.TemporaryDirectory() as save:
        g = Game(binary, save)
        start(g, [
            "# Written by battle_gen.py (seed 7) after the road of map_journey.script:",
            "# the hero stands, fires by itself and falls; 0.5 s later the revive panel",
            "# shows, all silver is lost and one interstitial asked for; a watched video",
            "# revives it with full health and invincibility.",
        ])
        g.send("wait 2")
        g.send("shot battle_progress.png")
        d = fall(g)
        calls = d["host"]["count"]
        g.send("shot battle_relive.png")
        g.send("tap btn_relive_video")
        g.expect("host.count", calls + 1)
        g.expect("host.calls.%d" % calls, '"showRewardVideoAD 0"')
        g.expect("game.video_index", 1)
        g.expect("ui.ui_relive.visible", "true")
        g.send("report videoSuccess")
        g.send("frames 1")
        g.expect("ui.ui_relive.visible", "false")
        g.expect("game.role_wudi_state", "true")
        g.expect("ui.txt_hp.text", f'"x {d["logo"]["role_max_hp"]}"')
        g.expect("time_scale", 1)
        g.expect("game.role.in_dead", "false")
        # Invincible: untouched while the enemies crowd in (the unit tests time
        # the 20 s; this battle may be won before they are up).
        g.send("wait 6")
        g.expect("game.role_wudi_state", "true")
        g.expect("ui.txt_hp.text", f'"x {d["logo"]["role_max_hp"]}"')
        g.expect("ui.ui_relive.visible", "false")
        g.close()
    write(out, g.lines)


def leave(binary, out):
    with tempfile.TemporaryDirectory() as save:
        g = Game(binary, save)
        start(g, [
            "# Written by battle_gen.py (seed 7) after the road of map_journey.script:",
            "# the hero stands and falls; leaving the revive panel credits the battle's",
            "# cultivation to total_xiuwei, saved, and opens the title.",
        ])
        d = fall(g)
        xiuwei = d["game"]["game_get_xiuwei"]
        before = d["logo"]["total_xiuwei"]
        g.lines.append(f"# cultivation won in this battle: {xiuwei}")
        g.expect("game.game_get_xiuwei", xiuwei)
        g.send("tap btn_relive_leave")
        g.send("frames 2")
        g.expect("scene", "Logo")
        g.expect("prefs.total_xiuwei", before + xiuwei)
        g.expect("logo.total_xiuwei", before + xiuwei)
        g.expect("myplay.total_gold", 0)
        g.close()
    write(out, g.lines)


def steer(d):
    """Where to drag, or None to stand and fire: away from close enemies."""
    role = d["game"]["role"]
    hx, hy = role["x"], role["y"]
    px, py, near = 0.0, 0.0, 9.0
    for e in d["game"]["enemies"]:
        if e["in_dead"]:
            continue
        dx, dy = hx - e["x"], hy - e["y"]
        dist = math.hypot(dx, dy)
        near = min(near, dist)
        if dist < 2.6:
            w = 1.0 / max(dist, 0.2) ** 2
            px += dx * w
            py += dy * w
    if near > 1.8:
        return None
    # Keep off the walls: pull toward the middle of the courtyard.
    px += (0 - hx) * 0.25
    py += (-2.0 - hy) * 0.25
    n = math.hypot(px, py)
    if n < 1e-6:
        return (0.0, 1.0)
    return (round(px / n, 2), round(py / n, 2))


def victory(binary, out):
    with tempfile.TemporaryDirectory() as save:
        g = Game(binary, save)
        start(g, [
            "# Written by battle_gen.py (seed 7) after the road of map_journey.script:",
            "# the hero steps away from enemies that come close and otherwise stands",
            "# and fires; when it falls it is revived by a watched video. The boss",
            "# enters last with its bar; just over 1 s after the tenth kill the",
            "# victory panel shows with 0 / 10, one more interstitial is asked for,",
            "# and its button returns to the map with the gate at the centre.",
        ])
        dragging = False
        boss_seen = False
        revived = 0
        shot_taken = False
        for _ in range(3000):
            d = g.dump()
            if d["ui"]["ui_end"]["visible"]:
                break
            if relive_shown(d):
                g.send("release")
                dragging = False
                g.send("tap btn_relive_video")
                g.send("report videoSuccess")
                g.send("frames 1")
                g.expect("ui.ui_relive.visible", "false")
                revived += 1
                continue
            if not boss_seen and any(e["is_boss"] for e in d["game"]["enemies"]):
                boss_seen = True
                g.expect("game.game_enemy_max_num", 0)
                g.expect("ui.ui_boss_hp.visible", "true")
                g.send("wait 0.5")
                g.send("shot battle_boss.png")
                continue
            if not shot_taken and d["game"]["game_kill_num"] >= 3 and not dragging:
                shot_taken = True
                g.send("shot battle_fight.png")
            move = steer(d)
            if move is None:
                if dragging:
                    g.send("release")
                    dragging = False
            else:
                g.send(f"drag {move[0]} {move[1]}")
                dragging = True
            g.send("wait 0.2")
        else:
            raise SystemExit("no victory: kills %s, revived %s, enemies %s" % (
                d["game"]["game_kill_num"], revived, d["game"]["enemies"]))
        if dragging:
            g.send("release")
        g.lines.append(f"# revived {revived} times on the way")
        d = g.dump()
        calls = d["host"]["count"]
        g.expect("ui.ui_end.visible", "true")
        g.expect("ui.ui_relive.visible", "false")
        g.expect("ui.txt_alive.text", '"0 / 10"')
        g.expect("game.in_clear_state", 2)
        g.expect("game.is_win", "true")
        g.expect("ui.ui_boss_hp.visible", "false")
        g.expect("time_scale", 0)
        g.expect("host.calls.%d" % (calls - 1), "ShowInterstitialAD")
        g.send("shot battle_victory.png")
        g.send("tap btn_end")
        g.send("frames 2")
        g.expect("scene", "MyPlay")
        g.expect("time_scale", 1)
        g.expect("logo.game_place_index", d["logo"]["game_place_index"])
        d = g.dump()
        centre = [p for p in d["myplay"]["places"] if abs(p["x"]) < 1e-3]
        if not centre:
            raise SystemExit("no place at the centre of the map")
        i = d["myplay"]["places"].index(centre[0])
        g.expect(f"myplay.places.{i}.x", 0)
        if "pai" in centre[0]:
            g.expect(f"myplay.places.{i}.pai", centre[0]["pai"])
        g.close()
    write(out, g.lines)


def write(path, lines):
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", path)


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/jianghu"
    defeat(binary, os.path.join(HERE, "battle_defeat.script"))
    leave(binary, os.path.join(HERE, "battle_leave.script"))
    victory(binary, os.path.join(HERE, "battle_victory.script"))


if __name__ == "__main__":
    main()
