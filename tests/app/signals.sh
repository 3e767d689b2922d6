#!/usr/bin/env bash
# Headless, SIGTERM, SIGINT and SIGHUP (a closed terminal) end a run the way closing the window does: the
# frame under way finishes, an autoplay run prints its summary, the exit code
# is 0, and no temporary file of the save is left behind. Each run gets one
# signal at a random moment once it is under way: autoplay runs after their
# first write of progress, driver runs inside a long wait, or blocked reading
# their script from a pipe.
#   signals.sh JIANGHU WORK [AUTOPLAY_RUNS]
set -u
set -m  # every job in its own process group: a shell script's background jobs would ignore SIGINT
bin=$1
work=$2
runs=${3:-20}
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Waits up to S seconds for TEXT in FILE.
wait_for() {
    local file=$1 text=$2 s=$3 t
    for ((t = 0; t < s * 20; t++)); do
        grep -q -- "$text" "$file" 2>/dev/null && return 0
        sleep 0.05
    done
    return 1
}
# Signals PID with SIG and waits up to 30 s for it to end; sets rc.
stop() {
    local pid=$1 sig=$2 t
    kill -s "$sig" "$pid"
    for ((t = 0; t < 600; t++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -s KILL "$pid"
        wait "$pid" 2>/dev/null
        rc=timeout
        return
    fi
    wait "$pid"
    rc=$?
}
check_dir() {
    local d=$1 what=$2 stale
    stale=$(ls -A "$d" | grep -i 'tmp' || true)
    [[ -z $stale ]] || fail "$what: stale temporary file(s) left: $stale"
    [[ -s $d/prefs.txt ]] || fail "$what: no prefs.txt written"
}

for ((i = 1; i <= runs; i++)); do
    sig=TERM
    ((i % 3 == 1)) && sig=INT
    ((i % 3 == 2)) && sig=HUP
    d=$work/autoplay$i
    mkdir -p "$d"
    JH_PREFS_TRACE=1 "$bin" --headless --autoplay --seconds 1000000 --save-dir "$d" --seed "$i" >"$d/out" 2>"$d/err" &
    pid=$!
    if ! wait_for "$d/out" prefs-write 60; then
        fail "autoplay $i: no write of progress within 60 s"
        kill -s KILL "$pid"
        continue
    fi
    sleep "0.$(printf '%03d' $((RANDOM % 300)))"
    stop "$pid" "$sig"
    [[ $rc == 0 ]] || fail "autoplay $i: SIG$sig gave exit $rc, expected 0"
    grep -q '^autoplay: moves=' "$d/out" || fail "autoplay $i: SIG$sig: no summary line"
    check_dir "$d" "autoplay $i"
done

# A driver script inside a long wait.
for sig in TERM INT HUP; do
    d=$work/script_$sig
    mkdir -p "$d"
    printf 'wait 1\ndump\nwait 80000\nexpect scene == nothing\n' >"$d/long.script"
    "$bin" --headless --script "$d/long.script" --save-dir "$d" --seed 3 >"$d/out" 2>"$d/err" &
    pid=$!
    wait_for "$d/out" '^dump ' 60 || fail "script $sig: no dump within 60 s"
    sleep 0.1
    stop "$pid" "$sig"
    [[ $rc == 0 ]] || fail "script: SIG$sig gave exit $rc, expected 0"
    check_dir "$d" "script $sig"
done

# A driver reading its script from a pipe that stays open and silent.
for sig in TERM INT HUP; do
    d=$work/stdin_$sig
    mkdir -p "$d"
    mkfifo "$d/in"
    "$bin" --headless --script - --save-dir "$d" --seed 3 <"$d/in" >"$d/out" 2>"$d/err" &
    pid=$!
    exec 3>"$d/in"
    echo "wait 1" >&3
    echo "dump" >&3
    wait_for "$d/out" '^dump ' 60 || fail "stdin $sig: no dump within 60 s"
    sleep 0.1
    stop "$pid" "$sig"
    exec 3>&-
    [[ $rc == 0 ]] || fail "stdin: SIG$sig gave exit $rc, expected 0"
    check_dir "$d" "stdin $sig"
done

echo "signals: runs=$((runs + 4)) failures=$failures"
((failures == 0))
