#!/usr/bin/env bash
# The journey's record survives a kill: an old save (no records) loads with
# empty ones and an edited record comes back inside; a won battle writes its
# record at once, the process is then killed with SIGKILL at the victory
# panel, and the next start shows the record and the seal on the role panel.
#   journey_record.sh JIANGHU WORK
set -u
bin=$1
work=$2
rm -rf "$work" && mkdir -p "$work/save"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# A save from before the records, strong enough to win the first gate
# standing still, and one record edited out of range.
printf '%s\n' '# jianghu prefs 1' has_agree=1 teach_index0=1 teach_index1=1 cell_count=14 total_xiuwei=5 \
    total_role_value0=9 total_role_value1=9 total_role_value4=6 seal_wins1=-3 >"$work/save/prefs.txt"

cat >"$work/old.script" <<'S'
frames 1
expect progress.battles_won == 0
expect progress.battles_lost == 0
expect progress.seal_wins.1 == 0
expect progress.best_tenths.0 == 0
tap btn_start
frames 2
tap btn_role_open
expect ui.txt_xiuwei_total.text == "累積修為　5"
expect ui.txt_record.text == "山門之戰　勝 0 場　敗 0 場"
expect ui.seal0/txt_wins.text == 未得
S
"$bin" --headless --seed 3 --save-dir "$work/save" --script "$work/old.script" >"$work/old.out" 2>&1 ||
    fail "old save: $(tail -3 "$work/old.out")"
grep -q 'clamped values the game cannot use:.*seal_wins1 -3 -> 0' "$work/old.out" || fail "no clamp line for seal_wins1"
! grep -qi 'bad-\|damaged' "$work/old.out" || fail "the old save was taken for a damaged one"
[[ ! -e $(ls "$work/save"/prefs.txt.bad-* 2>/dev/null | head -1) ]] || fail "the old save was set aside"

# Walk to the gate, fight standing still, wait for the victory panel, then
# keep the process busy so it is killed there, not ended.
cat >"$work/win.script" <<'S'
frames 1
tap btn_start
frames 2
tap btn_go
wait 3.5
tap btn_select0
frames 2
expect scene == Game
wait 40
expect ui.ui_end.visible == true
dump
wait 86400
S
"$bin" --headless --seed 3 --save-dir "$work/save" --script "$work/win.script" >"$work/win.out" 2>&1 &
pid=$!
for ((t = 0; t < 1200; t++)); do
    grep -q '^dump ' "$work/win.out" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
grep -q '^dump ' "$work/win.out" || { kill -KILL "$pid" 2>/dev/null; fail "no victory: $(tail -3 "$work/win.out")"; }
kill -KILL "$pid"
wait "$pid" 2>/dev/null
dump=$(grep '^dump ' "$work/win.out" | head -1 | cut -c6-)
sect=$(($(jq '.logo.game_place_index' <<<"$dump") - 8))
gained=$(jq '.game.game_get_xiuwei' <<<"$dump")
((sect >= 0 && sect <= 3)) || fail "not a gate: $sect"

cat >"$work/after.script" <<S
frames 1
expect progress.battles_won == 1
expect progress.seal_wins.$sect == 1
expect progress.best_tenths.$sect > 0
expect logo.total_xiuwei == $((5 + gained))
tap btn_start
frames 2
tap btn_role_open
expect ui.txt_record.text == "山門之戰　勝 1 場　敗 0 場"
expect ui.seal$sect/txt_best.text != ""
expect ui.seal$sect/txt_wins.text == "勝 1 回"
S
"$bin" --headless --seed 3 --save-dir "$work/save" --script "$work/after.script" >"$work/after.out" 2>&1 ||
    fail "after the kill: $(tail -3 "$work/after.out")"
echo "journey record: won at sect $sect (+$gained cultivation), kept through SIGKILL"
