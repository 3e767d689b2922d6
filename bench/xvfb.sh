# Sourced by the benchmarks that open a window: their own Xvfb server on a
# random display, and a scratch folder, both gone when the script exits.
#   . "$(dirname "$0")/xvfb.sh" WxHxDEPTH    (sets $disp and $tmp)
"$(dirname "${BASH_SOURCE[0]}")/../scripts/deps.sh" xvfb
tmp=$(mktemp -d)
disp=:$((90 + RANDOM % 100))
Xvfb "$disp" -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null; rm -rf "$tmp"' EXIT
sleep 1
