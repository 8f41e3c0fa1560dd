#!/usr/bin/env bash
# Real-window check of the Tarvel demonstration: runs TarvelDemo in a fresh folder
# on a private Xvfb server, checks that it created the sample file with 25 records
# (read with the sqlite3 shell), that the idle window uses no CPU, clicks the
# navigator's buttons with real X input, types into a bound edit and posts with
# the navigator, finds the posted value in the data file, takes a screenshot, asks
# the window to close as a window manager would, and checks the exit status and
# the state the program recorded on the way out. A `--screenshot` run on a fresh
# folder also creates the sample file and saves the window.
#
#   test_tarvel_window.sh TARVELDEMO WM_DELETE_WINDOW OUTPUT_DIR
set -euo pipefail

program=${1:?program}
closer=${2:?wm_delete_window helper}
outdir=${3:?output directory}
mkdir -p "$outdir"
outdir=$(cd "$outdir" && pwd)
state="$outdir/tarvel_window_state.txt"
shot="$outdir/tarvel_window.png"
rundir="$outdir/tarvel_run"
rm -rf "$state" "$shot" "$rundir"
mkdir -p "$rundir"
data="$rundir/CUSTOMER.XDB"

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v sqlite3 >/dev/null || fail "the sqlite3 shell is missing (scripts/install-deps.sh installs it)"

xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill -9 "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Xvfb picks a free display number itself and reports it, so runs side by side do not collide.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
display=":$(head -n1 "$display_file")"
rm -f "$display_file"
[ "$display" != ":" ] || fail "Xvfb did not start"
export DISPLAY=$display
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start on $display"

program_log="$outdir/tarvel_window_program.log"
(cd "$rundir" && exec env QT_QPA_PLATFORM=xcb "$program" --state "$state") >"$program_log" 2>&1 &
program_pid=$!
ended() {
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  cat "$program_log" >&2
  fail "$1 (status $status)"
}

window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Tarvel ' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || ended "the program ended before showing its window"
  sleep 0.1
done
[ -n "$window" ] || fail "no Tarvel window within 30 s"
sleep 0.5

# The sample file: 25 customers, read with the sqlite3 shell while the program holds it open.
query() { sqlite3 -batch -noheader "$data" "$1"; }
[ "$(query 'SELECT count(*) FROM rs_records')" = 25 ] || fail "the sample file does not hold 25 records"
[ "$(query 'SELECT name FROM rs_fields ORDER BY position' | tr '\n' ' ')" = "CustNo Name City Phone " ] ||
  fail "the sample file's fields are $(query 'SELECT name FROM rs_fields' | tr '\n' ' ')"

# An idle window takes no CPU: at most 3 clock ticks (30 ms) in 3 seconds.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$program_pid/stat"; }
before=$(cpu_ticks)
sleep 3
idle=$(($(cpu_ticks) - before))
echo "idle CPU: $idle ticks in 3 s"
[ "$idle" -le 3 ] || fail "the idle window used $idle clock ticks of CPU in 3 s"

# The navigator lies at 8, 8 inside the window; its buttons are 60 x 28 at top 2.
button() {
  local left
  case $1 in
    First) left=2 ;; Prior) left=63 ;; Next) left=123 ;; Last) left=183 ;; Add) left=266 ;;
    Edit) left=326 ;; Delete) left=386 ;; Query) left=446 ;; Post) left=506 ;; Cancel) left=566 ;;
  esac
  xdotool mousemove --window "$window" $((8 + left + 30)) $((8 + 2 + 14)) click 1
  sleep 0.3
}
button Next
button Next
button Last
button Prior   # record 24 of 25
# Typing into the name edit (172, 48, 150 x 21; right of its text) starts editing; Post stores it.
xdotool mousemove --window "$window" $((172 + 140)) $((48 + 10)) click 1
sleep 0.2
xdotool type --delay 30 'Jr'
sleep 0.2
button Post
kill -0 "$program_pid" 2>/dev/null || ended "the program ended while being driven"
[ "$(query "SELECT f2 FROM rs_records WHERE f1 = 'C0024'")" = '莊子豪Jr' ] ||
  fail "the posted name is not in the data file: $(query "SELECT f1, f2 FROM rs_records WHERE f1 = 'C0024'")"

import -window root "$shot" || fail "screenshot failed"
[ -s "$shot" ] || fail "empty screenshot"

"$closer" "$window" >/dev/null || fail "the close request could not be sent"
for _ in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program still runs 10 s after the close request"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" = 0 ] || { cat "$program_log" >&2; fail "the program exited with status $status"; }

[ -f "$state" ] || fail "no state record written"
for line in 'State=Browse' 'RecNo=24' 'RecordCount=25' 'CustNo=C0024' 'LbCustNo=C0024' 'EdName=莊子豪Jr' \
            'EdCity=桃園市' 'Buttons=1111111100'; do
  grep -qx "$line" "$state" || fail "expected $line in the state record: $(cat "$state")"
done
[ "$(query 'SELECT count(*) FROM rs_records')" = 25 ] || fail "the data file no longer holds 25 records"

# A screenshot run on a fresh folder creates the sample file too.
shotdir="$outdir/tarvel_screenshot_run"
rm -rf "$shotdir"
mkdir -p "$shotdir"
(cd "$shotdir" && env QT_QPA_PLATFORM=offscreen "$program" --screenshot "$shotdir/window.png" >/dev/null) ||
  fail "the screenshot run failed"
[ -s "$shotdir/window.png" ] || fail "the screenshot run saved no picture"
[ "$(sqlite3 -batch "$shotdir/CUSTOMER.XDB" 'SELECT count(*) FROM rs_records')" = 25 ] ||
  fail "the screenshot run did not create the sample file"
ls "$shotdir" | grep -q partial && fail "a partial file was left behind: $(ls "$shotdir")"
echo "window check passed; screenshot $shot"
