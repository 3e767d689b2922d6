#!/usr/bin/env bash
# Start to the first title frame against a bare SDL2 program that opens a
# window, loads the same font, draws one line and presents once. Runs are
# interleaved (game, bare, game, bare ...) on one Xvfb server, so the load of a
# shared machine falls on both alike; each run reports the monotonic time of
# its first present, and the time counted is from the spawn to it. Two cases:
# a fresh save (the agreement dialog is shown) and an agreed one.
#   bench/startup.sh [BUILD_DIR] [RUNS]        (needs Xvfb)
#   JH_BENCH_TASKSET="0,1" bench/startup.sh    (every run pinned to those cores)
#   JH_BENCH_BEFORE=OLD/jianghu bench/startup.sh   (another program in each
#       round too, before the build's: before, after, bare)
set -euo pipefail
build=${1:-build}
runs=${2:-20}
. "$(dirname "$0")/xvfb.sh" 1280x1024x24
DISPLAY=$disp SDL_AUDIODRIVER=dummy JH_PRESENT_STAMP=1 python3 - "$build" "$runs" "$tmp" "${JH_BENCH_TASKSET:-}" "${JH_BENCH_BEFORE:-}" <<'PY'
import os, resource, statistics, subprocess, sys, time
build, runs, tmp, cores, before = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
pin = ["taskset", "-c", cores] if cores else []

cpu = {}  # program -> CPU ms of each run (user + system), which the load moves less

def once(cmd):
    r0 = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    out = subprocess.run(pin + cmd, capture_output=True, text=True, timeout=60).stdout
    r1 = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu.setdefault(cmd[0], []).append((r1.ru_utime + r1.ru_stime - r0.ru_utime - r0.ru_stime) * 1000)
    for line in out.splitlines():
        if line.startswith("first-present-ns "):
            return (int(line.split()[1]) - t0) / 1e6
    raise SystemExit(f"no first present from {cmd}:\n{out}")

def save(agreed):
    d = tempfile_dir()
    if agreed:
        with open(os.path.join(d, "prefs.txt"), "w") as f:
            f.write("# jianghu prefs 1\nhas_agree=1\n")
    return d

n = 0
def tempfile_dir():
    global n
    n += 1
    d = os.path.join(tmp, f"s{n}")
    os.makedirs(d)
    return d

game = [os.path.join(build, "jianghu"), "--exit-after-first-frame", "--save-dir"]
old = [before, "--exit-after-first-frame", "--save-dir"] if before else None
bare = [os.path.join(build, "bench", "bare_sdl")]
print(f"{runs} interleaved rounds per case" + (f", pinned to cores {cores}" if cores else "") +
      (f"; before: {before}" if before else ""))
print("| case | bare median ms | " + ("before median ms (ratio) | " if old else "") +
      "game min ms | game median ms (ratio) | game spread ms (quartiles) | min ratio |")
print("|---|---|" + ("---|" if old else "") + "---|---|---|---|")

def quart(v):
    q = statistics.quantiles(v, n=4)
    return f"{q[0]:.0f}-{q[2]:.0f}"

cpuLines = []
for case, agreed in (("fresh save (dialog)", False), ("agreed save", True)):
    cpu.clear()
    for _ in range(2):  # warm-up: caches, the font, the picture cache
        if old: once(old + [save(agreed)])
        once(game + [save(agreed)]); once(bare)
    g, b, o = [], [], []
    for _ in range(runs):
        if old: o.append(once(old + [save(agreed)]))
        g.append(once(game + [save(agreed)]))
        b.append(once(bare))
    gm, bm = statistics.median(g), statistics.median(b)
    before_col = f"{statistics.median(o):.1f} ({statistics.median(o)/bm:.2f}x) | " if old else ""
    print(f"| {case} | {bm:.1f} | {before_col}{min(g):.1f} | {gm:.1f} ({gm/bm:.2f}x) | {quart(g)} | {min(g)/min(b):.2f} |")
    label = {game[0]: "game", bare[0]: "bare"} | ({old[0]: "before"} if old else {})
    med = {label[k]: statistics.median(v[2:]) for k, v in cpu.items()}
    cpuLines.append(f"{case}: CPU ms (user+system, medians) " + ", ".join(f"{k} {v:.0f}" for k, v in med.items()))
print("\ntarget: median ratio <= 1.3")
for line in cpuLines: print(line)
PY
