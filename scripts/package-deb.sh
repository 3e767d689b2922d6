#!/usr/bin/env bash
# Builds the Debian package jianghu_<version>_<arch>.deb into build-deb/, with
# Debian's hardening flags (dpkg-buildflags).
# Install it with: sudo apt-get install ./build-deb/jianghu_*.deb
# Environment: DEBFULLNAME and DEBEMAIL name the maintainer (as for Debian's
# own tools); JH_JOBS the build's parallel jobs (default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh dpkg-dev
jobs=${JH_JOBS:-$(nproc 2>/dev/null || echo 2)}
maint=()
if [ -n "${DEBEMAIL:-}" ]; then
  # DEBEMAIL may hold "Name <address>" itself.
  case $DEBEMAIL in
    *"<"*">"*) who=$DEBEMAIL ;;
    *) who="${DEBFULLNAME:-Jianghu Road developers} <$DEBEMAIL>" ;;
  esac
  maint=(-DJH_MAINTAINER="$who")
fi
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "${maint[@]}" >/dev/null
cmake --build build-deb -j "$jobs" --target jianghu jianghu_man jianghu_changelog jianghu_music
(cd build-deb && cpack -G DEB)
ls -l build-deb/jianghu_*.deb
