#!/usr/bin/env bash
# Resident memory in the window, per visit of a scene: the game plays itself
# (title, map, battles, the map again ...) for SECONDS at SIZE; each frame log
# row holds the resident size the process read of itself every ten frames,
# and this script samples /proc/PID/status from outside as well (its peak is
# the check on the log's). The autoplay stays 5 s on the title, and comes back
# to it whenever it leaves a lost battle. Prints the peak of every visit and,
# per scene, the change from its first visit to its last and the slope (least
# squares over the visits, and over the visits after the first).
#   bench/memory.sh [BUILD_DIR] [SECONDS] [SIZE]    (needs Xvfb)
#   JH_BENCH_TASKSET="0,1" bench/memory.sh          (pinned to those cores)
#   JH_MEMORY_KEEP=DIR bench/memory.sh ...          (keeps the frame log there)
set -euo pipefail
build=${1:-build}
seconds=${2:-330}
size=${3:-1080x1920}
. "$(dirname "$0")/xvfb.sh" 1200x2000x24
DISPLAY=$disp SDL_AUDIODRIVER=dummy JH_AUTOPLAY_TITLE_SECONDS=5 python3 - "$build" "$seconds" "$size" "$tmp" "${JH_BENCH_TASKSET:-}" <<'PY'
import os, shutil, subprocess, sys, time
build, seconds, size, tmp, cores = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
pin = ["taskset", "-c", cores] if cores else []
save = os.path.join(tmp, "save")
os.makedirs(save)
# A save at move 60, past the teaching cards, so a gate comes soon.
with open(os.path.join(save, "prefs.txt"), "w") as f:
    f.write("# jianghu prefs 1\ncell_count=60\nhas_agree=1\nteach_index0=1\nteach_index1=1\n")
log = os.path.join(tmp, "frames.txt")
env = dict(os.environ, JH_FRAME_TIMES=log)
p = subprocess.Popen(pin + [os.path.join(build, "jianghu"), "--autoplay", "--seconds", seconds, "--size", size,
                            "--save-dir", save, "--seed", "5"], env=env, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
outside, hwm = 0, 0
while p.poll() is None:
    try:
        for line in open(f"/proc/{p.pid}/status"):
            if line.startswith("VmRSS:"):
                outside = max(outside, int(line.split()[1]))
            elif line.startswith("VmHWM:"):
                hwm = int(line.split()[1])
    except OSError:
        pass
    time.sleep(0.25)
if os.environ.get("JH_MEMORY_KEEP"):
    os.makedirs(os.environ["JH_MEMORY_KEEP"], exist_ok=True)
    shutil.copy(log, os.environ["JH_MEMORY_KEEP"])
visits = []  # [scene, frames, peak kB, start s]
clock = 0.0
for row in open(log):
    scene, us, _, rss = row.split()
    if not visits or visits[-1][0] != scene:
        visits.append([scene, 0, 0, clock])
    clock += int(us) / 1e6
    visits[-1][1] += 1
    visits[-1][2] = max(visits[-1][2], int(rss))
print(f"{size}, {seconds} s; outside: peak VmRSS {outside / 1024:.1f} MiB, VmHWM {hwm / 1024:.1f} MiB")
print("| visit | scene | starts at s | frames | peak resident MiB |")
print("|---|---|---|---|---|")
for i, (scene, n, peak, start) in enumerate(visits, 1):
    print(f"| {i} | {scene} | {start:.0f} | {n} | {peak / 1024:.1f} |")


def slope(ys):
    n = len(ys)
    mx, my = (n - 1) / 2, sum(ys) / n
    return sum((i - mx) * (y - my) for i, y in enumerate(ys)) / sum((i - mx) ** 2 for i in range(n))


# A visit cut short (the run's end, a scene left at once) is not a visit's peak.
for scene in dict.fromkeys(v[0] for v in visits):
    peaks = [v[2] / 1024 for v in visits if v[0] == scene and v[1] >= 30]
    if len(peaks) > 1:
        line = (f"{scene}: {len(peaks)} visits, first {peaks[0]:.1f}, last {peaks[-1]:.1f}, max {max(peaks):.1f} MiB; "
                f"slope {slope(peaks):+.2f} MiB a visit")
        if len(peaks) > 2:
            line += f", {slope(peaks[1:]):+.2f} after the first"
        print(line)
PY
