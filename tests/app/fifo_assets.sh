#!/usr/bin/env bash
# A FIFO (or a folder) in place of an asset file never hangs the game: every
# file goes through the one reader, which refuses what is not a regular file
# without blocking. Each case: a copy of the assets (links) with one file
# replaced, a headless autoplay run under a timeout; exit 0 required.
# Usage: fifo_assets.sh BIN ASSETS WORK
set -uo pipefail
bin=$1 assets=$2 work=$3
fail=0
for f in text/words.txt sounds/click.wav rigs/rigs.json fonts/fonts.txt tables/npc3.csv "$(cd "$assets" && ls pictures/ui/*.png | head -1)"; do
  for kind in fifo folder; do
    d=$work/${kind}_$(echo "$f" | tr '/.' '__')
    rm -rf "$d" && mkdir -p "$d" && cp -as "$(realpath "$assets")" "$d/a"
    rm -f "$d/a/$f"
    if [[ $kind == fifo ]]; then mkfifo "$d/a/$f"; else mkdir "$d/a/$f"; fi
    JH_ASSETS_DIR=$d/a timeout 20 "$bin" --headless --autoplay --seconds 120 --save-dir "$d/s" --seed 4 >"$d/out" 2>&1
    rc=$?
    if [[ $rc != 0 ]]; then echo "fifo_assets: $kind as $f: exit $rc"; fail=1; fi
  done
done
[[ $fail == 0 ]] && echo "fifo_assets: every case ran to its end"
exit $fail
