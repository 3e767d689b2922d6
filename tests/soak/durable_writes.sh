#!/usr/bin/env bash
# Every write of the save is durable: the temporary file is flushed before it
# is renamed over prefs.txt, and the folder is flushed after. Seen from the
# system calls (strace), over a run that writes many times.
# Usage: durable_writes.sh BIN WORK
set -euo pipefail
bin=$1 work=$2
command -v strace >/dev/null || { echo "durable_writes: no strace, skipped"; exit 0; }
rm -rf "$work" && mkdir -p "$work/save"
# LeakSanitizer cannot run under ptrace: the sanitizer build checks leaks elsewhere.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  strace -f -qq -y -o "$work/trace" -e trace=fsync,rename,renameat2 \
  "$bin" --headless --autoplay --seconds 120 --save-dir "$work/save" --seed 3 >/dev/null
# -y names the file behind each descriptor, so threads' interleaved lines
# need no bookkeeping of descriptors.
awk -v dir="$work/save" '
  { sub(/^[0-9]+ +/, "") }
  /^fsync\([0-9]+<[^>]*prefs\.txt\.tmp-[0-9]+>/ { synced = 1; next }
  /^fsync\([0-9]+</ && index($0, "<" dir ">") { if (renamed) { dirsynced++; renamed = 0 } next }
  /^(rename|renameat2)\(.*prefs\.txt\.tmp-/ { writes++; if (!synced) unsynced++; synced = 0; renamed = 1; next }
  END {
    printf "durable_writes: writes=%d unflushed_before_rename=%d folder_flushed_after=%d\n", writes, unsynced, dirsynced
    # The save thread folds writes that queue up, so a loaded machine writes fewer.
    if (writes < 3 || unsynced > 0 || dirsynced != writes) exit 1
  }' "$work/trace"
