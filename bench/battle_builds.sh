#!/usr/bin/env bash
# The battle yardsticks (bench/battle_bench.cpp) of several builds side by
# side: ROUNDS rounds, the builds' order turned round every other round, each
# run REPEATS repetitions in random order, pinned to two cores; then, per
# build and field, the median and the minimum over every repetition of the
# game frame, its physics step, Box2D's step inside it and the bare replay,
# and the ratios. The minimum is the run the machine left alone; the median
# is what a loaded machine gives.
#   bench/battle_builds.sh ROUNDS REPEATS FILTER BUILD_DIR...
#   JH_BENCH_TASKSET=13,14 bench/battle_builds.sh 4 5 '^(Courtyard|GrownFloor)/2000/' OLD/build build
set -euo pipefail
rounds=$1 repeats=$2 filter=$3
shift 3
cores=${JH_BENCH_TASKSET:-13,14}
out=$(mktemp -d /tmp/jh_battle_builds.XXXXXX)
trap 'rm -rf "$out"' EXIT
for r in $(seq 1 "$rounds"); do
  order=("$@")
  if (( r % 2 == 0 )); then mapfile -t order < <(printf '%s\n' "$@" | tac); fi
  for b in "${order[@]}"; do
    i=0; for x in "$@"; do [ "$x" = "$b" ] && break; i=$((i + 1)); done
    echo "round $r build $i ($b): load $(cut -d' ' -f1 /proc/loadavg)" >> "$out/loads"
    taskset -c "$cores" "$b/bench/battle_bench" --benchmark_filter="$filter" --benchmark_repetitions="$repeats" \
      --benchmark_enable_random_interleaving=true --benchmark_format=json --benchmark_out="$out/$i.$r.json" \
      --benchmark_out_format=json >/dev/null
  done
done
cat "$out/loads"
python3 - "$out" "$@" <<'PY'
import collections, glob, json, statistics, sys
out, builds = sys.argv[1], sys.argv[2:]
print()
print("| build | field | game frame us (median / min) | physics us | Box2D in game us | bare us | frame / bare (median / min) |")
print("|---|---|---|---|---|---|---|")
for i, b in enumerate(builds):
    runs = collections.defaultdict(lambda: collections.defaultdict(list))
    for f in glob.glob(f"{out}/{i}.*.json"):
        for x in json.load(open(f))["benchmarks"]:
            if x.get("run_type") != "iteration":
                continue
            if x.get("error_occurred"):
                raise SystemExit(f"{b}: {x['name']}: {x.get('error_message')}")
            name = x["run_name"].split("/iterations:")[0]
            for k in ("us", "physics_us", "box2d_us"):
                if k in x:
                    runs[name][k].append(x[k])
    for field in sorted({n.rsplit("/", 1)[0] for n in runs}):
        g, ba = runs.get(field + "/game"), runs.get(field + "/bare")
        if not g or not ba:
            continue
        med = lambda r, k: statistics.median(r[k]) if k in r else float("nan")
        low = lambda r, k: min(r[k]) if k in r else float("nan")
        print(f"| {b} | {field} | {med(g, 'us'):.1f} / {low(g, 'us'):.1f} | {med(g, 'physics_us'):.1f} | "
              f"{med(g, 'box2d_us'):.1f} | {med(ba, 'us'):.1f} / {low(ba, 'us'):.1f} | "
              f"{med(g, 'us') / med(ba, 'us'):.2f} / {low(g, 'us') / low(ba, 'us'):.2f} |")
PY
