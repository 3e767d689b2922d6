#!/usr/bin/env bash
# Frames on time in a window: the game plays itself into a sect-gate battle
# (JH_FRAME_TIMES logs every present), interleaved with the fill-rate floor,
# a bare SDL2 program presenting frames of the same number of full-screen
# layers at the same size. Reports, per size, the share of battle frame
# intervals over 18 ms, the battle frame's own work (tick, draw, present)
# and the floor, medians over the repeats.
#   bench/frames.sh [BUILD_DIR] [REPEATS] [SIZES...]   (needs Xvfb)
#   JH_BENCH_TASKSET="0,1" bench/frames.sh             (pinned to those cores)
#   JH_BENCH_BEFORE=OTHER/jianghu bench/frames.sh ...    (that program's battle too,
#                                                        interleaved, a row of its own)
set -euo pipefail
build=${1:-build}
repeats=${2:-3}
shift 2 || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(540x960 1080x1920)
. "$(dirname "$0")/xvfb.sh" 1200x2000x24
DISPLAY=$disp SDL_AUDIODRIVER=dummy python3 - "$build" "$repeats" "$tmp" "${JH_BENCH_TASKSET:-}" "${JH_BENCH_BEFORE:-}" "${sizes[@]}" <<'PY'
import os, statistics, subprocess, sys
build, repeats, tmp, cores, before = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
sizes = sys.argv[6:]
pin = ["taskset", "-c", cores] if cores else []
# The battle's full-screen layers: the clear, the courtyard floor, and the
# gate and the HUD counted as one more.
LAYERS = 3

def battle(size, k, program):
    save = os.path.join(tmp, f"save{size}{k}{len(program)}")
    os.makedirs(save)
    # The next move is a sect gate (move 75: 30 kills to win, so the field fills).
    with open(os.path.join(save, "prefs.txt"), "w") as f:
        f.write("# jianghu prefs 1\ncell_count=74\nhas_agree=1\nteach_index0=1\nteach_index1=1\n"
                "total_role_value0=400\ntotal_role_value1=20\ntotal_role_value2=10\n"
                "total_role_value3=10\ntotal_role_value4=5\n")
    log = os.path.join(save, "frames.txt")
    env = dict(os.environ, JH_FRAME_TIMES=log)
    subprocess.run(pin + [program, "--autoplay", "--seconds", "40", "--size", size,
                          "--save-dir", save, "--seed", "5"], env=env, capture_output=True, timeout=300)
    rows = [l.split() for l in open(log)]
    game = [(int(r[1]), int(r[2]), int(r[3])) for r in rows if r[0] == "Game"]
    # Leave out the first second: the scene's pictures come in.
    game = game[60:]
    if not game:
        raise SystemExit(f"{size}: the run never reached a battle")
    over = 100.0 * sum(1 for g in game if g[0] > 18000) / len(game)
    return over, statistics.median(g[1] for g in game) / 1000, len(game)

def floor(size):
    w, h = size.split("x")
    out = subprocess.run(pin + [os.path.join(build, "bench", "fill_floor"), w, h, str(LAYERS), "blend", "200"],
                         capture_output=True, text=True, timeout=300).stdout
    return float(out.split("median_ms=")[1].split()[0])

print(f"{repeats} interleaved repeats" + (f", pinned to cores {cores}" if cores else ""))
print("| size | battle frames | intervals > 18 ms | battle work ms | floor ms (%d layers) | work / floor |" % LAYERS)
print("|---|---|---|---|---|---|")
programs = [("", os.path.join(build, "jianghu"))] + ([(" (before)", before)] if before else [])
for size in sizes:
    runs = {label: ([], [], 0) for label, _ in programs}
    floors = []
    for k in range(repeats):
        for label, program in programs:
            o, wk, cnt = battle(size, k, program)
            overs, works, n = runs[label]
            overs.append(o); works.append(wk)
            runs[label] = (overs, works, n + cnt)
        floors.append(floor(size))
    fm = statistics.median(floors)
    for label, _ in programs:
        overs, works, n = runs[label]
        om, wm = statistics.median(overs), statistics.median(works)
        print(f"| {size}{label} | {n} | {om:.1f} % ({', '.join(f'{o:.1f}' for o in overs)}) | {wm:.2f} | {fm:.2f} | {wm / fm:.2f} |")
PY
