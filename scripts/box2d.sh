#!/usr/bin/env bash
# Builds Box2D 2.4.1 from Debian's source package with its profile timers
# compiled out (they call gettimeofday several times per island, every step),
# as a static library, once, into a cache folder keyed by the version, the
# compiler and this recipe; later runs reuse it. The browser build's Box2D
# (scripts/web-libs.sh) is the same source, also without timers, so the
# desktop and the browser run the same physics.
# Usage: scripts/box2d.sh     prints the install prefix on its last line
# Called by the build's configure step (CMakeLists.txt); -DJH_SYSTEM_BOX2D=ON
# uses Debian's libbox2d-dev instead (with its timers).
# Environment: JH_BOX2D_CACHE (default ~/.cache/jianghu-box2d).
set -euo pipefail
cxx=${CXX:-c++}
cxxver=$("$cxx" -dumpfullversion 2>/dev/null || "$cxx" -dumpversion)
# Bump when the recipe below changes, so an old cache is not reused.
recipe=1
key="b2d2.4.1-notimer-$(basename "$cxx")${cxxver}-r${recipe}"
cache=${JH_BOX2D_CACHE:-$HOME/.cache/jianghu-box2d}
prefix=$cache/$key
mkdir -p "$cache"
exec 8>"$cache/.lock"
flock 8   # one build of the cache at a time
if [ -f "$prefix/.done" ]; then
  echo "$prefix"
  exit 0
fi
work=$cache/work-$key
log=$cache/build-$key.log
mkdir -p "$work"
: >"$log"
say() { echo "box2d: $*" >&2; }
run() { "$@" >>"$log" 2>&1 || { say "failed: $* (see $log)"; tail -30 "$log" >&2; exit 1; }; }
. "$(dirname "$0")/debian-src.sh"

# Debian's source package (scripts/debian-src.sh).
src=$work/src
if [ ! -f "$src/.fetched" ]; then
  say "fetching Debian's box2d source package"
  rm -rf "$src"
  fetch_debian_sources "$src" "$work/apt" box2d=2.4.1-3
fi

# The upstream tarball (Debian's two patches touch only its tests and docs).
b2=$work/box2d
rm -rf "$b2"
mkdir -p "$b2"
tar -xf "$(ls "$src"/box2d_2.4.1.orig.tar.* | head -1)" -C "$b2" --strip-components=1
# Timers off: b2_timer.cpp's own fallback (the one the browser build gets),
# whose clock reads nothing and returns 0.
timer=$b2/src/common/b2_timer.cpp
grep -q '^#elif defined(__linux__) || defined (__APPLE__)$' "$timer" || { say "b2_timer.cpp is not the expected 2.4.1 source"; exit 1; }
sed -i 's/^#elif defined(__linux__) || defined (__APPLE__)$/#elif 0  \/\/ profile timers compiled out (jianghu)/' "$timer"

say "building Box2D without its profile timers"
rm -rf "$work/build" "$prefix"
run cmake -S "$b2" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF \
    -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_DOCS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib
run cmake --build "$work/build" -j "${JH_BOX2D_JOBS:-4}"
run cmake --install "$work/build"
touch "$prefix/.done"
say "Box2D ready in $prefix"
echo "$prefix"
