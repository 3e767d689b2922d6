#!/usr/bin/env bash
# Builds the Debian package jianghu_<version>_<arch>.deb into build-deb/.
# Install it with: sudo apt-get install ./build-deb/jianghu_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build build-deb -j "$jobs" --target jianghu jianghu_man
(cd build-deb && cpack -G DEB)
ls -l build-deb/jianghu_*.deb
