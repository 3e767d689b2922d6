#!/usr/bin/env bash
# Drives the test program through a pipe, one command at a time: every answer
# must arrive before the next command is sent (output flushed per command).
set -euo pipefail
bin=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
coproc APP { exec "$bin" --headless --script - --save-dir "$work" --seed 7 2>"$work/stderr.txt"; }
trap 'rc=$?; if [[ $rc != 0 ]]; then echo "--- program stderr ---" >&2; cat "$work/stderr.txt" >&2; fi' EXIT
pid=$APP_PID
# Our own copies of the pipe ends: bash closes the coprocess's descriptors as
# soon as it reaps the program, which may be before its last line is read.
exec {in}>&"${APP[1]}" {outfd}<&"${APP[0]}"
ask() {  # send one command, read one line of answer within 10 s
    echo "$1" >&"$in"
    local line
    if ! IFS= read -r -t 10 line <&"$outfd"; then
        echo "no answer to '$1' within 10 s" >&2
        exit 1
    fi
    printf '%s\n' "$line"
}
out=$(ask "dump")
[[ $out == 'dump {'*'"count":0'* ]] || { echo "first dump: $out" >&2; exit 1; }
echo "tap btn_add" >&"$in"
out=$(ask "dump")
[[ $out == *'"count":1'* ]] || { echo "dump after a tap: $out" >&2; exit 1; }
out=$(ask "tap btn_video")
[[ $out == '[host] showRewardVideoAD'* ]] || { echo "host line: $out" >&2; exit 1; }
echo "expect test.count == 2" >&"$in"
out=$(IFS= read -r -t 10 line <&"$outfd" && printf '%s' "$line") || true
[[ $out == 'expect failed at line 5: test.count == 2 (actual: 1)' ]] ||
    { echo "failed expect: $out" >&2; exit 1; }
wait "$pid" && rc=0 || rc=$?
[[ $rc == 1 ]] || { echo "exit $rc, expected 1" >&2; exit 1; }
echo "interactive driver: ok"
