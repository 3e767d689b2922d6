#!/usr/bin/env python3
"""Screenshots of every screen in the real window, driven by xdotool and
captured with ImageMagick's import. Run from the repository root with an X
display that has no window manager (so the window opens at the asked size):

    Xvfb :13 -screen 0 1200x2000x24 &
    DISPLAY=:13 python3 docs/screenshots/window_shots.py 540x960 1080x1920

Each journey starts the game with its own preferences file (the move count,
attributes, agreement and tutorial flags), presses buttons at their canvas
positions and waits in real time. Pictures go to docs/screenshots as
NAME_WxH.jpg (quality 90, full colour resolution), small enough to commit.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "docs", "screenshots")
SERIES = os.path.join(tempfile.gettempdir(), "jh_series")  # battle shots to pick from
GAME = os.path.join(ROOT, "build", "jianghu")
STEP = 2.0  # seconds between a battle's series shots (--step=S)
ONLY = None  # --only's prefixes: the shots not named so are passed by


def wanted(name):
    return ONLY is None or any(name.startswith(o) for o in ONLY)

# Canvas positions (1080 x 1920 reference, origin at the centre, +y up).
START, TITLE_SET = (0, -430), (0, -630)
SET_CLOSE = (320, 370)
AGREE = (-210, -470)
TEACH = (0, -530)
GO, THINK, SCREEN = (195, -830), (-265, -830), (195, -830)
LEFT, RIGHT = (-250, -830), (250, -830)
ROLE_OPEN, ROLE_CLOSE = (260, 880), (390, 720)
MAKE, VIDEO, GET_CLOSE, THINK_CLOSE = (0, 20), (0, -180), (0, -170), (380, 480)
BATTLE_TEACH_CLOSE = (0, -370)
RELIVE_VIDEO = (0, -110)


class Game:
    def __init__(self, size, prefs, seed):
        self.w, self.h = size
        self.dir = tempfile.mkdtemp(prefix="jh_shots_")
        with open(os.path.join(self.dir, "prefs.txt"), "w") as f:
            f.write("# jianghu prefs 1\n")
            for k, v in prefs.items():
                f.write("%s=%d\n" % (k, v))
        before = set(self._windows())
        self.proc = subprocess.Popen([GAME, "--save-dir", self.dir, "--size", "%dx%d" % size, "--seed", str(seed),
                                      "--date", "2026-12-24"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wid = None
        for _ in range(100):
            new = [w for w in self._windows() if w not in before]
            if new:
                self.wid = new[-1]
                break
            time.sleep(0.1)
        if not self.wid:
            raise SystemExit("no game window")
        time.sleep(1.5)
        # the pointer enters the window once before the first press; the id
        # found first can be a window the game replaced while opening
        for _ in range(20):
            if subprocess.run(["xdotool", "mousemove", "--window", self.wid, "5", "5"]).returncode == 0:
                break
            time.sleep(0.25)
            self.wid = ([w for w in self._windows() if w not in before] or [self.wid])[-1]
        else:
            raise SystemExit("the game window went away")
        time.sleep(0.5)

    @staticmethod
    def _windows():
        r = subprocess.run(["xdotool", "search", "--class", "jianghu"], capture_output=True, text=True)
        return r.stdout.split()

    def tap(self, p, wait=0.8):
        s = self.w / 1080
        x, y = int(self.w / 2 + p[0] * s), int(self.h / 2 - p[1] * s)
        subprocess.run(["xdotool", "mousemove", "--window", self.wid, str(x), str(y), "click", "1"], check=True)
        time.sleep(wait)

    def shot(self, name):
        if not name.startswith("series/") and not wanted(name):
            return
        raw = os.path.join(self.dir, "raw.png")
        subprocess.run(["import", "-window", self.wid, raw], check=True)
        base = SERIES if name.startswith("series/") else OUT
        out = os.path.join(base, "%s_%dx%d.jpg" % (name.replace("series/", ""), self.w, self.h))
        subprocess.run(["convert", raw, "-sampling-factor", "1x1", "-quality", "90", "-strip", out], check=True)
        print("  " + os.path.relpath(out, ROOT))

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


SEEN = dict(has_agree=1, teach_index0=1, chaping0=1)


def first_launch(size):
    g = Game(size, {}, 7)
    g.shot("title_agree")
    g.tap(AGREE, 1.5)
    g.shot("title")
    g.tap(TITLE_SET, 0.8)
    g.shot("settings")
    g.tap(SET_CLOSE)
    g.tap(START, 1.5)
    g.shot("map_tutorial")
    g.tap(TEACH, 0.8)
    g.shot("map_idle")
    g.tap(GO, 1.6)
    g.shot("map_walk")
    time.sleep(2.4)
    g.shot("map_bamboo")       # seed 7: the first move is the bamboo grove
    g.tap(LEFT, 4.6)
    g.shot("map_encounter")    # the character of the second leg
    g.tap(LEFT, 0.8)
    g.shot("map_reward")
    g.tap(ROLE_OPEN, 0.8)
    g.shot("map_role")
    g.tap(ROLE_CLOSE)
    g.tap(SCREEN)
    g.tap(THINK, 0.8)
    g.shot("map_meditation")
    g.tap(MAKE, 1.0)
    g.shot("map_meditation_result")
    g.tap(GET_CLOSE)
    g.tap(VIDEO, 4.1)
    g.shot("host_rest_scene")  # the desktop host's rewarded "video", the sitter formed
    g.close()


def rest_scene(size):
    """The desktop host's rest scene alone, from the idle map's meditation."""
    g = Game(size, SEEN, 7)
    g.tap(START, 1.5)
    g.tap(THINK, 0.8)
    g.tap(MAKE, 1.0)
    g.tap(GET_CLOSE)
    g.tap(VIDEO, 4.1)
    g.shot("host_rest_scene")
    g.close()


def cave(size):
    g = Game(size, SEEN, 13)  # seed 13: the first move is the cave
    g.tap(START, 1.5)
    g.tap(GO, 4.4)
    g.shot("map_cave")
    g.close()


def room(size, cells, name):
    g = Game(size, dict(SEEN, cell_count=cells), 7)
    g.tap(START, 1.5)
    g.tap(GO, 4.6)
    g.shot(name)
    g.close()


def battle(size, name, prefs, seconds):
    """Shots every 2 s into a folder of their own: how fast a battle goes
    depends on the frame times, so the ones to keep are picked by eye."""
    g = Game(size, dict(SEEN, cell_count=14, **prefs), 7)
    g.tap(START, 1.5)
    g.tap(GO, 4.0)
    if name == "victory":
        g.shot("map_gate")
    g.tap(LEFT, 2.0)
    if name == "victory":
        g.shot("battle_teach")
    g.tap(BATTLE_TEACH_CLOSE, 0.5)
    t = 0.0
    while t < seconds:
        time.sleep(STEP)
        t += STEP
        g.shot("series/%s_%04.1f" % (name, t) if STEP < 1 else "series/%s_%02d" % (name, int(t)))
    if name == "defeat":
        g.tap(RELIVE_VIDEO, 4.1)
        g.shot("battle_rest_scene")
    g.close()


# ---------------------------------------------------------------------------
# Encounters by what they show. Which place, character and variant a move
# brings follows from the seed; the headless driver finds, for each wanted
# picture, a seed whose first moves reach it, and the real window replays
# the same presses (the map draws its chances only at presses).
ROAD = dict(SEEN, teach_index1=1, total_gold=100, total_role_value1=3, total_role_value2=3, total_role_value3=3)
PLACES = {1: "place_grove", 2: "place_cave", 3: "place_inn", 4: "place_crossroads", 5: "place_ferry"}
SECTS = {8: "kunlun", 9: "kongtong", 10: "wudang", 11: "shaolin"}
# two variants of every character, the posed ones among them (src/content/staging.cpp)
ENCOUNTERS = {1: (1, 4), 2: (0, 1, 2), 3: (0, 1, 3, 4), 4: (0, 1, 4), 5: (0, 1), 6: (0, 2, 4), 7: (0, 1, 4),
              8: (0, 1), 9: (0, 1), 10: (0, 1, 2, 4)}
SCENES = {"竹林深處有一間茅屋": "scene_grove_hut", "竹林盡頭是一道清溪": "scene_grove_stream",
          "竹林中立著一塊殘碑": "scene_grove_stele", "一條青竹蛇盤在路中央": "scene_grove_snake",
          "一陣急雨": "scene_grove_rain", "地上散落著斷竹與劍痕": "scene_grove_cut",
          "一群竹雞": "scene_grove_partridges", "月光透過竹葉": "scene_grove_moon", "林間霧氣瀰漫": "scene_grove_fog",
          "石壁上刻著": "scene_cave_carvings", "洞頂不斷滴水": "scene_cave_drips", "黑暗中亮起兩點綠光": "scene_cave_eyes",
          "洞中有一泓寒潭": "scene_cave_pool", "一具白骨": "scene_cave_bones", "洞壁上的螢石": "scene_cave_glowstones",
          "一群蝙蝠": "scene_cave_bats", "洞的深處傳來轟隆水聲": "scene_cave_river"}


def road_moves(seed, moves, prefs=ROAD):
    """What each of the first moves brings with this seed, pressing as replay() does:
    [(kind, character, variant, scene text)]."""
    d = tempfile.mkdtemp(prefix="jh_scan_")
    with open(os.path.join(d, "prefs.txt"), "w") as f:
        f.write("# jianghu prefs 1\n" + "".join("%s=%d\n" % kv for kv in prefs.items()))
    p = subprocess.Popen([GAME, "--headless", "--script", "-", "--save-dir", d, "--seed", str(seed),
                          "--date", "2026-12-24"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def send(c):
        p.stdin.write(c + "\n")
        p.stdin.flush()

    def dump():
        send("dump")
        for line in p.stdout:
            if line.startswith("dump "):
                return json.loads(line[5:])
            if line.startswith(("error", "expect failed")):
                raise SystemExit("seed %d: %s" % (seed, line.strip()))
        raise SystemExit("seed %d: the scan's game ended early" % seed)

    out = []
    send("frames 2")
    send("tap btn_start")
    send("frames 2")
    for _ in range(moves):
        send("tap btn_go")
        send("wait 4.6")
        j = dump()
        kind, scene = j["logo"]["game_place_index"], None
        if kind in (1, 2):
            scene = j["ui"]["hud/txt_info"]["text"]
            send("tap btn_choose0")
            send("wait 4.6")
            j = dump()
        my = j["myplay"]
        out.append((kind, my.get("game_npc_index"), my.get("game_npc_rand_id"), scene))
        send("tap btn_select1")
        send("wait 0.8")
        send("tap btn_screen")
        send("wait 0.8")
    send("quit")
    p.wait()
    shutil.rmtree(d, ignore_errors=True)
    return out


def find_routes(seeds=80, moves=6):
    """For every wanted picture the seed that reaches it in the fewest moves:
    name -> (seed, the kinds of the places up to it, shot before the grove's or cave's choice)."""
    with ThreadPoolExecutor(4) as ex:
        runs = dict(zip(range(1, seeds + 1), ex.map(lambda s: road_moves(s, moves), range(1, seeds + 1))))
    best = {}

    def offer(name, seed, m, first_leg):
        if name not in best or len(best[name][1]) > m + 1:
            best[name] = (seed, [k for k, _, _, _ in runs[seed][:m + 1]], first_leg)

    for seed, run in runs.items():
        for m, (kind, npc, var, scene) in enumerate(run):
            if kind in PLACES:
                offer(PLACES[kind], seed, m, kind in (1, 2))
            for text, name in SCENES.items():
                if scene and scene.startswith(text):
                    offer(name, seed, m, True)
            if kind not in (6, 7) and npc in ENCOUNTERS and var in ENCOUNTERS[npc]:
                offer("npc%d_v%d" % (npc, var), seed, m, False)
    return best


def replay(size, seed, kinds, name, first_leg):
    """Presses through the moves as road_moves() does (the places' kinds say
    where a grove's or cave's choice comes) and shoots the last one's
    encounter, or with first_leg the place's own scene before the choice."""
    g = Game(size, ROAD, seed)
    g.tap(START, 1.5)
    last = len(kinds) - 1
    for m, kind in enumerate(kinds):
        g.tap(GO, 4.6)
        if m == last and first_leg:
            break
        if kind in (1, 2):
            g.tap(LEFT, 4.6)
        if m == last:
            break
        g.tap(RIGHT, 0.8)
        g.tap(SCREEN, 0.8)
    g.shot(name)
    g.close()


def sect_battle(size, seed, sect):
    """A sect's courtyard filling up: a hero who lasts but kills slowly."""
    g = Game(size, dict(SEEN, cell_count=14, teach_index1=1, total_role_value0=40, total_role_value1=1,
                        total_role_value4=1), seed)
    g.tap(START, 1.5)
    g.tap(GO, 4.0)
    g.tap(LEFT, 1.0)
    time.sleep(2.4)  # the first wave is in and the master casting; the fight is over in about 5 s
    g.shot("battle_" + sect)
    g.close()


def sect_seeds():
    """The first seed whose gate at move 15 is each sect's."""
    out = {}
    for seed in range(1, 60):
        d = tempfile.mkdtemp(prefix="jh_scan_")
        with open(os.path.join(d, "prefs.txt"), "w") as f:
            f.write("# jianghu prefs 1\nhas_agree=1\nteach_index0=1\ncell_count=14\n")
        r = subprocess.run([GAME, "--headless", "--script", "-", "--save-dir", d, "--seed", str(seed)],
                           input="frames 2\ntap btn_start\nframes 2\ntap btn_go\nframes 2\ndump\nquit\n",
                           capture_output=True, text=True)
        shutil.rmtree(d, ignore_errors=True)
        line = next(l for l in r.stdout.splitlines() if l.startswith("dump "))
        kind = json.loads(line[5:])["logo"]["game_place_index"]
        out.setdefault(kind, seed)
        if all(k in out for k in SECTS):
            break
    return {SECTS[k]: out[k] for k in SECTS}


FIRST_LAUNCH = ("title_agree", "title", "settings", "map_tutorial", "map_idle", "map_walk", "map_bamboo",
                "map_encounter", "map_reward", "map_role", "map_meditation", "map_meditation_result")


def main():
    global ONLY, STEP
    args = sys.argv[1:]
    STEP = next((float(a.split("=", 1)[1]) for a in args if a.startswith("--step=")), STEP)
    args = [a for a in args if not a.startswith("--step=")]
    battles_only = "--battles" in args  # redo only the battle journeys
    road_only = "--road" in args        # only the places, characters and scenes
    # --only=npc,battle_kunlun: only the shots whose names start so (the sects' battles among them)
    only = next((a.split("=", 1)[1].split(",") for a in args if a.startswith("--only=")), None)
    if only:
        args = [a for a in args if not a.startswith("--only=")]
    sizes = [tuple(int(v) for v in a.split("x")) for a in args if "x" in a] or [(540, 960)]
    routes = None if battles_only else find_routes()
    sects = sect_seeds() if not road_only else {}
    if only:
        ONLY = only
        routes = {n: r for n, r in (routes or {}).items() if wanted(n)}
        sects = {s: v for s, v in sects.items() if wanted("battle_" + s)}
    for size in sizes:
        print("%dx%d" % size)
        if routes:
            for name in sorted(routes):
                seed, kinds, first_leg = routes[name]
                replay(size, seed, kinds, name, first_leg)
        if road_only or only:
            if only:
                for sect, seed in sects.items():
                    sect_battle(size, seed, sect)
                if any(wanted(n) for n in FIRST_LAUNCH):
                    first_launch(size)
                elif wanted("host_rest_scene"):
                    rest_scene(size)
                if wanted("map_cave"):
                    cave(size)
                if wanted("map_clinic"):
                    room(size, 10, "map_clinic")
                if wanted("map_shop"):
                    room(size, 99, "map_shop")
                # --only=series_victory, series_defeat (or series, both): the battles' series to pick
                # battle, battle_boss, battle_victory and battle_relive from
                os.makedirs(SERIES, exist_ok=True)
                if wanted("series_victory") or wanted("battle_teach") or wanted("map_gate"):
                    battle(size, "victory", dict(total_role_value0=30, total_role_value1=2, total_role_value4=2), 30)
                if wanted("series_defeat") or wanted("battle_rest_scene"):
                    battle(size, "defeat", dict(total_role_value0=1), 10)
            continue
        for sect, seed in sects.items():
            sect_battle(size, seed, sect)
        if not battles_only:
            first_launch(size)
            cave(size)
            room(size, 10, "map_clinic")
            room(size, 99, "map_shop")
        os.makedirs(SERIES, exist_ok=True)
        # a strong hero wins: the battle, the boss, then the victory panel
        battle(size, "victory", dict(total_role_value0=30, total_role_value1=2, total_role_value4=2), 30)
        # a frail one falls: the revive panel, then the rest scene over it
        battle(size, "defeat", dict(total_role_value0=1), 10)


if __name__ == "__main__":
    main()
