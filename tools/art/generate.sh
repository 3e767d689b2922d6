#!/usr/bin/env bash
# Regenerates assets/pictures, assets/rigs and assets/sounds from tools/art.
# Needs Debian's python3-pil and python3-numpy (installed if missing) and the
# AR PL UKai font; the output is committed, so building never runs this.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/../../scripts/deps.sh" python3-pil python3-numpy
exec /usr/bin/python3 "$here/generate.py" "$@"
