#!/usr/bin/env bash
# Usage: package_test.sh BUILD-DIR WORK-DIR VERSION
# Makes the package with cpack, checks what it holds and declares, unpacks it
# with dpkg -x and runs the unpacked program headless to its first frame.
set -euo pipefail
build=$1 work=$2 version=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >cpack.log 2>&1 || { cat cpack.log; fail "cpack"; }
deb=$(ls out/jianghu_*.deb | head -1)
[ -f "$deb" ] || fail "no package in out/"
echo "package: $deb ($(stat -c %s "$deb") bytes)"

fields=$(dpkg-deb -f "$deb" Package Version Section Depends)
echo "$fields"
grep -q "^Version: $version" <<<"$fields" || fail "version is not $version"
grep -q "^Section: games" <<<"$fields" || fail "section is not games"
# Box2D is linked in (scripts/box2d.sh), so it is no dependency.
for dep in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libpng16-16 libsdl2-mixer-2.0-0 fonts-arphic-ukai; do
  grep -q "$dep" <<<"$fields" || fail "Depends lacks $dep"
done

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >contents.txt
for f in /usr/games/jianghu /usr/share/games/jianghu/tables/npc1.csv /usr/share/games/jianghu/fonts/fonts.txt \
         /usr/share/games/jianghu/pictures/app/icon.png /usr/share/games/jianghu/sounds/click.wav \
         /usr/share/applications/jianghu.desktop /usr/share/metainfo/io.jianghu.jianghu.metainfo.xml \
         /usr/share/man/man6/jianghu.6.gz /usr/share/doc/jianghu/copyright; do
  grep -qx "$f" contents.txt || fail "package lacks $f"
done
# Music as Ogg (as on the web), effects as WAV, and no WAV copy of the music.
grep -qx /usr/share/games/jianghu/sounds/bgm_title.ogg contents.txt || fail "music is not Ogg"
! grep -q '/sounds/bgm_.*\.wav$' contents.txt || fail "the package still ships WAV music"
grep -qx /usr/share/doc/jianghu/changelog.gz contents.txt || fail "no changelog"
grep -q '^Copyright: ' <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/jianghu/copyright) ||
  fail "the copyright file has no notice"
for n in 16 24 32 48 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${n}x${n}/apps/jianghu.png" contents.txt || fail "no ${n}x${n} icon"
done

root=$work/root
dpkg -x "$deb" "$root"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/io.jianghu.jianghu.metainfo.xml" || fail "metainfo does not validate"
fi
zcat "$root/usr/share/man/man6/jianghu.6.gz" | grep -q '^\.TH JIANGHU 6' || fail "man page"

bin=$root/usr/games/jianghu
unset JH_ASSETS_DIR
out=$("$bin" --version)
[ "$out" = "jianghu $version" ] || fail "--version printed '$out'"

# First frame of the title, headless, drawn with the unpacked pictures.
printf 'frames 1\nexpect scene == Logo\nshot %s/title.png\n' "$work" >first.script
"$bin" --headless --script first.script --save-dir "$work/save" >first.log 2>&1 || { cat first.log; fail "first frame"; }
[ "$(stat -c %s title.png)" -gt 10000 ] || fail "title shot is nearly empty"

# The tables it checks by default are the unpacked ones: take one away there
# and the check must miss it.
"$bin" --check-tables >check.log 2>&1 || { cat check.log; fail "tables of the unpacked root"; }
rm "$root/usr/share/games/jianghu/tables/npc1.csv"
if "$bin" --check-tables >check2.log 2>&1; then
  cat check2.log
  fail "the program did not read the unpacked root's tables"
fi
echo "ok"
