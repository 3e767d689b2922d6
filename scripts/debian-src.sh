# Sourced by the scripts that build libraries from Debian's source packages
# (scripts/web-libs.sh, scripts/box2d.sh): fetches them through an apt
# configuration of our own, so the system's sources stay as they are, from
# the archive the system uses. Needs the caller's say and run functions.
# Usage: fetch_debian_sources SRC-DIR APT-DIR PACKAGE[=VERSION] ...
fetch_debian_sources() {
  local src=$1 apt=$2 uri suite
  shift 2
  uri=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
  [ -n "$uri" ] || uri=$(sed -n 's/^deb \(http[^ ]*\) .*/\1/p' /etc/apt/sources.list 2>/dev/null | head -1)
  [ -n "$uri" ] || { say "cannot find the Debian archive in the system's apt sources"; exit 1; }
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  mkdir -p "$apt/parts" "$apt/lists/partial" "$src"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" "$suite" >"$apt/parts/src.sources"
  local aptopts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/parts"
                 -o Dir::State::Lists="$apt/lists" -o Debug::NoLocking=1)
  run apt-get "${aptopts[@]}" update
  (cd "$src" && run apt-get "${aptopts[@]}" source --download-only "$@")
  touch "$src/.fetched"
}
