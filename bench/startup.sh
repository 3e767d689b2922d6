#!/usr/bin/env bash
# Start to the first title frame, against a bare SDL2 program that opens a
# window, loads the same font and presents once. One Xvfb server serves every
# windowed run, so its own start is not counted.
#   bench/startup.sh [BUILD_DIR]   (needs hyperfine and Xvfb)
set -euo pipefail
"$(dirname "$0")/../scripts/deps.sh" hyperfine xvfb
build=${1:-build}
bin=$build/jianghu
bare=$build/bench/bare_sdl
save=$(mktemp -d)
out=$(mktemp -d)
disp=:$((90 + RANDOM % 100))
Xvfb "$disp" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null; rm -rf "$save" "$out"' EXIT
sleep 1
export SDL_AUDIODRIVER=dummy
hyperfine -N --warmup 3 --runs 30 --export-json "$out/h.json" \
  -n headless "$bin --headless --exit-after-first-frame --save-dir $save" >/dev/null
DISPLAY=$disp hyperfine -N --warmup 3 --runs 30 --export-json "$out/w.json" \
  -n windowed "$bin --exit-after-first-frame --save-dir $save" \
  -n bare_sdl "$bare" >/dev/null
python3 - "$out/h.json" "$out/w.json" <<'PY'
import json, sys
rows = []
for f in sys.argv[1:]:
    rows += json.load(open(f))["results"]
by = {r["command"]: r for r in rows}
print("| run | mean ms | stddev ms | min ms |")
print("|---|---|---|---|")
for r in rows:
    print(f"| {r['command']} | {r['mean']*1000:.1f} | {r['stddev']*1000:.1f} | {r['min']*1000:.1f} |")
w, b = by["windowed"]["mean"], by["bare_sdl"]["mean"]
print(f"\nwindowed / bare SDL2 = {w/b:.2f} (target <= 1.5)")
PY
