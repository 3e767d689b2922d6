#!/bin/sh
# Encodes one music track as Ogg Vorbis, the same way for the Debian package
# and the web build. The fixed stream serial keeps the output reproducible.
# Usage: packaging/music_ogg.sh IN.wav OUT.ogg
set -eu
mkdir -p "$(dirname "$2")"
exec oggenc --quiet -q 2 --serial 1 -o "$2" "$1"
