#!/usr/bin/env bash
# The web test: builds the site with ./web, serves it on 127.0.0.1 and drives
# it in Debian's Chromium (tests/web/web_test.mjs).
# Usage: tests/web/run.sh [OUT-DIR]   (screenshots and figures; default build-web/test)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-build-web/test}")
# Node.js with npm: Debian's (nodejs, npm) unless the machine has its own.
need=(chromium)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
scripts/deps.sh "${need[@]}"
./web --build-only
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
rm -rf "$out"
mkdir -p "$out"
/usr/bin/python3 packaging/web/serve.py build-web/site 0 >"$out/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.*port \([0-9][0-9]*\).*/\1/p' "$out/server.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "web test: the server did not start" >&2; cat "$out/server.log" >&2; exit 1; }
echo "web test: serving on http://127.0.0.1:$port/"
node tests/web/web_test.mjs "http://127.0.0.1:$port/" "$out" build-web/site
