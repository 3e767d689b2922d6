#!/usr/bin/env bash
# Builds the libraries of the web build (SDL2, FreeType, SDL2_ttf, SDL2_image,
# SDL2_mixer, Box2D) with Emscripten from Debian's own source packages, once,
# into a cache folder keyed by the versions; later runs reuse it.
# Usage: scripts/web-libs.sh            prints the prefix folder on its last line
# Environment: JH_WEB_CACHE (default ~/.cache/jianghu-web), JH_WEB_JOBS (default nproc).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export NODE_PATH=/usr/share/nodejs   # emcc's optimiser needs Debian's acorn

emver=$(dpkg-query -W -f='${Version}' emscripten)
# Bump when the recipe below changes, so an old cache is not reused.
recipe=6
key="em${emver%%~*}-sdl2.26.5-ttf2.20.1-ft2.12.1-img2.6.3-mix2.6.2-b2d2.4.1-png1.6.39-z1.2.13-r${recipe}"
cache=${JH_WEB_CACHE:-$HOME/.cache/jianghu-web}
prefix=$cache/$key
jobs=${JH_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$cache"
exec 8>"$cache/.lock"
flock 8   # one build of the cache at a time
if [ -f "$prefix/.done" ]; then
  echo "$prefix"
  exit 0
fi
work=$cache/work-$key
mkdir -p "$work"
log=$work/build.log
: >"$log"
say() { echo "web-libs: $*" >&2; }
run() { "$@" >>"$log" 2>&1 || { say "failed: $* (see $log)"; tail -30 "$log" >&2; exit 1; }; }
. "$(dirname "$0")/debian-src.sh"

# Debian's source packages (scripts/debian-src.sh).
src=$work/src
if [ ! -f "$src/.fetched" ]; then
  say "fetching Debian source packages"
  fetch_debian_sources "$src" "$work/apt" \
      libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer freetype box2d zlib libpng1.6
fi

# Unpack an upstream tarball (Debian's own patches are for the Debian build).
unpack() {  # unpack NAME GLOB -> prints the folder
  local dir=$work/$1
  if [ ! -d "$dir" ]; then
    local tar
    tar=$(ls "$src"/$2 | head -1)
    mkdir -p "$dir"
    tar -xf "$tar" -C "$dir" --strip-components=1
  fi
  echo "$dir"
}

emcm() {  # emcm SOURCE-DIR NAME [cmake args]; a library built once is kept
  local s=$1 n=$2
  shift 2
  [ -f "$prefix/.built-$n" ] && return 0
  say "building $n"
  rm -rf "$work/build-$n"
  run emcmake cmake -S "$s" -B "$work/build-$n" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
      -DBUILD_SHARED_LIBS=OFF "$@"
  run cmake --build "$work/build-$n" -j "$jobs"
  run cmake --install "$work/build-$n"
  touch "$prefix/.built-$n"
}

mkdir -p "$prefix"
# zlib: its CMake build wants a shared library; the sources are few.
if [ ! -f "$prefix/.built-zlib" ]; then
  say "building zlib"
  z=$(unpack zlib 'zlib_*.orig.tar.*')
  mkdir -p "$work/build-zlib" "$prefix/lib" "$prefix/include"
  cp "$z/zconf.h.in" "$work/build-zlib/zconf.h"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    run emcc -O2 -DNDEBUG -DHAVE_UNISTD_H -DZ_HAVE_UNISTD_H -I"$work/build-zlib" -c "$z/$f.c" -o "$work/build-zlib/$f.o"
  done
  rm -f "$prefix/lib/libz.a"
  run emar rcs "$prefix/lib/libz.a" "$work"/build-zlib/*.o
  cp "$z/zlib.h" "$work/build-zlib/zconf.h" "$prefix/include/"
  touch "$prefix/.built-zlib"
fi
emcm "$(unpack png 'libpng1.6_*.orig.tar.*')" png \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
emcm "$(unpack sdl2 'libsdl2_*.orig.tar.*')" sdl2 \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
emcm "$(unpack freetype 'freetype_*.orig.tar.*')" freetype \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
emcm "$(unpack ttf 'libsdl2-ttf_*.orig.tar.*')" ttf \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
emcm "$(unpack image 'libsdl2-image_*.orig.tar.*')" image \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
emcm "$(unpack mixer 'libsdl2-mixer_*.orig.tar.*')" mixer \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF
emcm "$(unpack box2d 'box2d_*.orig.tar.*')" box2d \
  -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_DOCS=OFF
# nlohmann-json is header-only: Debian's installed header, copied so the web
# build never reaches into the host's /usr/include.
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
touch "$prefix/.done"
say "libraries ready in $prefix"
echo "$prefix"
