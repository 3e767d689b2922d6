#!/usr/bin/env bash
# The battle's step against the bare replay of its own Box2D inputs
# (bench/battle_bench.cpp), repeated with the repetitions in random order,
# and the table of medians: the game's frame and its physics step against
# the bare world, each ratio a median of the medians, the growth from 1000 to
# 2000 objects, the teardown, and the machine's load before and after.
#   bench/battle.sh [BUILD_DIR] [REPEATS] [FILTER]
#   JH_BENCH_TASKSET="4,5" bench/battle.sh     (pinned to those cores)
set -euo pipefail
build=${1:-build}
repeats=${2:-7}
filter=${3:-.}
out=$(mktemp /tmp/jh_battle.XXXXXX.json)
trap 'rm -f "$out"' EXIT
pin=()
[ -n "${JH_BENCH_TASKSET:-}" ] && pin=(taskset -c "$JH_BENCH_TASKSET")
before=$(cut -d' ' -f1 /proc/loadavg)
"${pin[@]}" "$build/bench/battle_bench" --benchmark_filter="$filter" --benchmark_repetitions="$repeats" \
  --benchmark_enable_random_interleaving=true --benchmark_format=json --benchmark_out="$out" \
  --benchmark_out_format=json >/dev/null
after=$(cut -d' ' -f1 /proc/loadavg)
python3 - "$out" "$repeats" "$before" "$after" "${JH_BENCH_TASKSET:-}" <<'PY'
import json, math, statistics, sys
from collections import defaultdict
data = json.load(open(sys.argv[1]))
repeats, before, after, cores = sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
runs = defaultdict(list)   # name -> per-repetition counters
for b in data["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    if b.get("error_occurred"):
        raise SystemExit(f"{b['name']}: {b.get('error_message')}")
    name = b["run_name"].split("/iterations:")[0]
    runs[name].append(b)
med = lambda name, key: statistics.median(r[key] for r in runs[name]) if name in runs else float("nan")
print(f"{repeats} repetitions in random order" + (f", pinned to cores {cores}" if cores else "") +
      f"; load average {before} before, {after} after")
print()
print("| field | steps | bodies | contacts / step | game frame us | game physics us | Box2D in game us | bare replay us | frame / bare | physics / bare |")
print("|---|---|---|---|---|---|---|---|---|---|")
fields = [n[:-5] for n in runs if n.endswith("/game") and not n.startswith("Teardown/")]
for f in fields:
    g, b = f + "/game", f + "/bare"
    if b not in runs:
        continue
    gu, pu, bu = med(g, "us"), med(g, "physics_us"), med(b, "us")
    print(f"| {f} | {med(g, 'steps'):.0f} | {med(g, 'bodies'):.0f} | {med(g, 'contacts'):.2f} | {gu:.1f} | {pu:.1f} | "
          f"{med(g, 'box2d_us'):.1f} | {bu:.1f} | {gu / bu:.2f} | {pu / bu:.2f} |")
if "RealBattle/bare" in runs:
    r = runs["RealBattle/bare"][0]
    g = runs["RealBattle/game"][0]
    print()
    print(f"RealBattle: {r['begins']:.0f} contact begins in Box2D ({r['shot_hits']:.0f} shots and blasts on enemies, "
          f"{r['hero_hit']:.0f} enemy shots on the hero, {r['pickups']:.0f} pickups, {r['crowding']:.0f} enemies pressing), "
          f"{g['overlaps']:.1f} overlaps per step in the game (its sensors on the hero included), {g['kills']:.0f} kills")
# Growth from 1000 to 2000 objects: the exponent of each repetition's pair, then the median.
for floor in ("Courtyard", "GrownFloor"):
    for side in ("game", "bare"):
        a, b = f"{floor}/1000/{side}", f"{floor}/2000/{side}"
        if a in runs and b in runs:
            ex = [math.log(y["us"] / x["us"], 2) for x, y in zip(runs[a], runs[b])]
            print(f"growth 1000 -> 2000, {floor}, {side}: n^{statistics.median(ex):.2f}")
td = [n[:-5] for n in runs if n.startswith("Teardown/") and n.endswith("/game")]
if td:
    print()
    print("| teardown | game us | bare us | game / bare |")
    print("|---|---|---|---|")
    for f in td:
        gu, bu = med(f + "/game", "us"), med(f + "/bare", "us")
        print(f"| {f[9:]} | {gu:.0f} | {bu:.0f} | {gu / bu:.1f} |")
PY
