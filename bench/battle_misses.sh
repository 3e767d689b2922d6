#!/usr/bin/env bash
# Memory the battle's frame touches: callgrind's cache model (a 32 KiB first
# level, a 1 MiB second: one core's share of this machine) over the timed
# frames of the game side and over the bare replay, per frame. A load of the
# machine does not move these; a line read again after the frame evicted it
# counts each time, which is what slows Box2D's step inside the game.
#   bench/battle_misses.sh [BUILD_DIR] [FIELD ...]      e.g. build Courtyard/2000 GrownFloor/2000
set -euo pipefail
build=${1:-build}
shift || true
fields=("$@")
[ ${#fields[@]} -gt 0 ] || fields=(Courtyard/2000 GrownFloor/2000)
tmp=$(mktemp -d /tmp/jh_battle_misses.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
printf '| field | side | Ir / frame | L1 read misses / frame | L2 read misses / frame | L2 write misses / frame |\n|---|---|---|---|---|---|\n'
for f in "${fields[@]}"; do
  for side in game bare; do
    toggle='*timedGameFrame*'; [ $side = bare ] && toggle='*timedReplay*'
    valgrind --tool=callgrind --cache-sim=yes --D1=32768,8,64 --LL=1048576,16,64 --callgrind-out-file="$tmp/cg.out" \
      --toggle-collect="$toggle" "$build/bench/battle_bench" --benchmark_filter="^$f/$side" --benchmark_repetitions=1 \
      --benchmark_out="$tmp/b.json" --benchmark_out_format=json >/dev/null 2>"$tmp/vg.log" || { cat "$tmp/vg.log" >&2; exit 1; }
    python3 - "$tmp/cg.out" "$tmp/b.json" "$f" "$side" <<'PY'
import json, sys
out, js, field, side = sys.argv[1:5]
b = [x for x in json.load(open(js))["benchmarks"] if x.get("run_type") == "iteration"][0]
if b.get("error_occurred"):
    raise SystemExit(f"{field}/{side}: {b['error_message']}")
for line in open(out):
    if line.startswith("events:"):
        ev = line.split()[1:]
    if line.startswith("totals:") or line.startswith("summary:"):
        tot = [int(x) for x in line.split()[1:]]
d = dict(zip(ev, tot))
frames = b["iterations"] * b["steps"]
print(f"| {field} | {side} | {d['Ir'] / frames:,.0f} | {d['D1mr'] / frames:,.0f} | {d['DLmr'] / frames:,.0f} | {d['DLmw'] / frames:,.0f} |")
PY
  done
done
