#!/usr/bin/env python3
"""Writes map_journey.script: fourteen moves along the map road, each encounter
answered, then the fifteenth move to a sect gate and the fight, up to the load
of the battle.

The moves' kinds follow from the seed (7, as the scenario runner uses), so the
script is written by playing the game once through the driver and noting what
came up; every move in the script checks its kind, so a change in the order of
random draws shows as a clear failure. Run it again after such a change:

    tests/scenarios/map_journey_gen.py build/jianghu
"""
import json
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive import Driven  # noqa: E402

ATTRS = ["根骨", "力道", "內力", "輕功"]


def table(name):
    """Cell (c, r) of a shipped table: columns of data rows from line 3 on."""
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "..", "assets", "tables", name)
    with open(path, "rb") as f:
        lines = f.read().decode("utf-8").split("\r\n")
    return [line.split(",") for line in lines[2:]]


def gates():
    """place kind -> (prompt, disciples' template, master's template), from the
    game's rules (src/rules/sects.h)."""
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "src", "rules", "sects.h"), encoding="utf-8") as f:
        rows = re.findall(r'\{(\d+), "[^"]*", "[a-z]+", "([^"]*)", (\d+), (\d+),', f.read())
    return {int(place): (prompt, int(enemy), int(boss)) for place, prompt, enemy, boss in rows}


GATES = gates()


class Game(Driven):

    def expect(self, key, value):
        self.lines.append(f"expect {key} == {value}")

    def close(self):
        self.send("quit", record=False)
        self.p.communicate(timeout=30)


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/jianghu"
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "map_journey.script")
    with tempfile.TemporaryDirectory() as save:
        g = Game(binary, save)
        g.lines += [
            "# Written by map_journey_gen.py (seed 7): run it again when the order of",
            "# random draws changes. Fourteen moves along the road with every encounter",
            "# answered, then the fifteenth move reaches a sect gate and the hero fights:",
            "# the battle parameters are set from move 15 and the battle is loaded.",
        ]
        for cmd in ["frames 1", "tap btn_agree", "tap btn_start", "frames 2"]:
            g.send(cmd)
        g.expect("scene", "MyPlay")
        g.expect("ui.ui_teach.visible", "true")
        g.send("tap btn_teach")
        g.expect("myplay.total_gold", 10)
        for n in range(1, 15):
            g.send("tap btn_go")
            d = g.dump()
            kind = d["logo"]["game_place_index"]
            g.lines.append(f"# move {n}: kind {kind}")
            g.expect("logo.cell_count", n)
            g.expect("prefs.cell_count", n)
            g.expect("logo.game_place_index", kind)
            g.expect("ui.btn_go.visible", "false")
            g.send("wait 4.2")
            if kind in (1, 2):
                g.expect("ui.btn_choose0.visible", "true")
                g.send("tap btn_choose1")
                g.expect("myplay.game_move_step", 2)
                g.send("wait 4.2")
                g.expect("logo.cell_count", n)
            d = g.dump()
            if kind >= 8:
                raise SystemExit(f"move {n} reached a gate")
            g.expect("myplay.npc_count", 1)
            g.expect("ui.btn_select1.visible", "true")
            if kind in (6, 7):
                # The clinic's or shop's offer taken: the reward waits for the
                # host's report of a watched video.
                rows = table("yiguan_data.csv" if kind == 6 else "shangpu_data.csv")
                name, num, after = rows[3][3], int(rows[3][4]), rows[3][2]
                before = d["myplay"]
                calls = d["host"]["count"]
                g.send("tap btn_select0")
                g.expect("host.count", calls + 1)
                g.expect("myplay.video_index", 1 if kind == 6 else 2)
                g.send("wait 1")
                g.expect("myplay.total_gold", before["total_gold"])
                g.expect("myplay.total_role_value", json.dumps(before["total_role_value"], separators=(",", ":")))
                g.send("report videoSuccess")
                g.send("frames 1")
                if name == "銀子":
                    g.expect("myplay.total_gold", max(0, before["total_gold"] + num))
                elif name in ATTRS:
                    i = ATTRS.index(name)
                    g.expect(f"myplay.total_role_value.{i}", max(0, before["total_role_value"][i] + num))
                g.expect("ui.ui_get/txt_info.text", name + (" " if num < 0 else " +") + str(num))
                g.expect("ui.hud/txt_info.text", after)
                g.expect("ui.btn_screen.visible", "true")
                g.send("tap btn_screen")
                g.expect("ui.btn_go.visible", "true")
                continue
            g.send("tap btn_select1")
            g.expect("ui.btn_screen.visible", "true")
            g.send("tap btn_screen")
            g.expect("ui.btn_go.visible", "true")

        g.lines.append("# move 15: 15 mod 60 is 15, a sect gate")
        g.send("tap btn_go")
        d = g.dump()
        kind = d["logo"]["game_place_index"]
        attrs = d["myplay"]["total_role_value"]
        prompt, enemy, boss = GATES[kind]
        g.expect("logo.cell_count", 15)
        g.expect("prefs.cell_count", 15)
        g.expect("logo.game_place_index", kind)
        g.send("wait 4.2")
        g.expect("ui.hud/txt_info.text", prompt)
        g.expect("ui.btn_select0/txt.text", "上山討教")
        g.expect("ui.btn_select1/txt.text", "交錢通過（扣除身上所有銀子）")
        g.expect("myplay.npc_count", 0)
        g.send("tap btn_select0")
        g.expect("logo.battle_index", 10)
        g.expect("logo.enemy_id_list", f"[{enemy}]")
        g.expect("logo.all_boss_index", boss)
        g.expect("logo.all_enemy_max_hp", 2)
        g.expect("logo.all_enemy_min_hp", 2)
        g.expect("logo.all_boss_hp", 2)
        g.expect("logo.game_need_kill", 10)
        g.expect("logo.role_max_hp", attrs[0])
        g.expect("logo.all_role_atk", attrs[1])
        g.expect("logo.all_role_shoot_num", attrs[4])
        g.expect("logo.game_place_index", kind)
        g.send("frames 2")
        g.expect("scene", "Game")
        g.expect("myplay.live", "false")
        g.close()
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(g.lines) + "\n")
    print("wrote", out)


if __name__ == "__main__":
    main()
