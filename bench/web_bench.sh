#!/usr/bin/env bash
# Download size, first frame and a busy battle's frame times of the web build
# in headless Chromium. Builds the site first (./web --build-only).
# Usage: bench/web_bench.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
./web --build-only >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
echo "download (bytes, as served / gzip -9):"
total=0 totalgz=0
for f in build-web/site/*; do
  s=$(stat -c %s "$f") g=$(gzip -9 -c "$f" | wc -c)
  total=$((total + s)) totalgz=$((totalgz + g))
  printf '  %-14s %9d %9d\n' "$(basename "$f")" "$s" "$g"
done
printf '  %-14s %9d %9d\n' total "$total" "$totalgz"
log=$(mktemp)
/usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build-web/site 0 >"$log" 2>&1 &
server=$!
trap 'kill $server; rm -f "$log"' EXIT
for _ in $(seq 100); do port=$(sed -n 's/.*port \([0-9][0-9]*\).*/\1/p' "$log" | head -1); [ -n "$port" ] && break; sleep 0.1; done
node bench/web_bench.mjs "http://127.0.0.1:$port/" "${1:-7}"
