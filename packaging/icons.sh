#!/usr/bin/env bash
# Redraws the smaller hicolor icons from the game's own 256x256 icon.
set -euo pipefail
cd "$(dirname "$0")/.."
/usr/bin/python3 - <<'PY'
from PIL import Image
im = Image.open('assets/pictures/app/icon.png').convert('RGBA')
for n in (16, 24, 32, 48, 64, 128):
    im.resize((n, n), Image.LANCZOS).save(f'packaging/icons/{n}.png', optimize=True)
PY
