#!/usr/bin/env bash
# Instruction counts of the battle yardsticks (bench/battle_bench.cpp) under
# callgrind, for a machine whose clock cannot be trusted (shared, loaded):
# only the timed functions are counted (--toggle-collect), the game's frame
# and its Physics::step inside it against the replayed Box2D work, per step;
# teardowns per run. Slow (about 50x): pick the fields.
#   bench/battle_ir.sh [BUILD_DIR] [FIELD ...]
#   e.g. bench/battle_ir.sh build RealBattle FullField Courtyard/2000 GrownFloor/1000 Teardown/Courtyard/2000
set -euo pipefail
build=${1:-build}
shift || true
fields=("$@")
[ ${#fields[@]} -gt 0 ] || fields=(RealBattle FullField Courtyard/1000 Courtyard/2000 GrownFloor/1000 GrownFloor/2000
                                   Teardown/Courtyard/2000 Teardown/GrownFloor/2000)
tmp=$(mktemp -d /tmp/jh_battle_ir.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
count() {  # count NAME TOGGLE -> "Ir units physics_Ir"
  local name=$1 toggle=$2 out=$tmp/cg.out js=$tmp/b.json
  valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="$toggle" \
    "$build/bench/battle_bench" --benchmark_filter="^${name}/" --benchmark_repetitions=1 \
    --benchmark_out="$js" --benchmark_out_format=json >/dev/null 2>"$tmp/vg.log" || { cat "$tmp/vg.log" >&2; exit 1; }
  python3 - "$out" "$js" "$name" <<'PY'
import json, re, subprocess, sys
out, js, name = sys.argv[1:4]
b = [x for x in json.load(open(js))["benchmarks"] if x.get("run_type") == "iteration"][0]
if b.get("error_occurred"):
    raise SystemExit(f"{name}: {b['error_message']}")
total = 0
for line in open(out):
    if line.startswith("totals:") or line.startswith("summary:"):
        total = int(line.split()[1])
ann = subprocess.run(["callgrind_annotate", "--inclusive=yes", out], capture_output=True, text=True).stdout
phys = 0
for line in ann.splitlines():
    if "eng::Physics::step(float)" in line:
        phys = int(line.split()[0].replace(",", ""))
        break
units = b["iterations"] * (1 if name.startswith("Teardown/") else b["steps"])
print(total / units, phys / units)
PY
}
printf '| field | game Ir / unit | of which Physics::step | bare Ir / unit | game / bare | physics / bare |\n|---|---|---|---|---|---|\n'
for f in "${fields[@]}"; do
  if [[ $f == Teardown/* ]]; then gt='*timedTeardown*'; bt='*timedBareTeardown*'; else gt='*timedGameFrame*'; bt='*timedReplay*'; fi
  read -r g gp < <(count "$f/game" "$gt")
  read -r b _ < <(count "$f/bare" "$bt")
  python3 -c "
g, gp, b = $g, $gp, $b
print(f'| $f | {g:,.0f} | {gp:,.0f} | {b:,.0f} | {g / b:.2f} | ' + (f'{gp / b:.2f} |' if gp else '- |'))"
done
