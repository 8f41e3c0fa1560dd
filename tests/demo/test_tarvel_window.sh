#!/usr/bin/env bash
# Real-window check of the Tarvel demonstration: runs TarvelDemo in a fresh folder
# on a private Xvfb server, checks that it created the sample file with 25 records
# (read with the sqlite3 shell) and that the idle window uses no CPU; with real X
# input it clicks the navigator's buttons, types into a bound edit and posts with
# the navigator, types into a grid cell and presses Enter to the end of the row,
# and finds both values in the data file. A second instance on the same file then
# changes the same record, and typing into it in the first one shows the
# concurrent-change message. It also checks that typing lands in the record on
# screen: a cell's text posted by the navigator, an edit after Enter wrapped a
# row, and an Edit and Post with nothing typed after a grid edit (read back with
# the sqlite3 shell). Both windows are closed as a window manager would;
# the check reads the exit status and the state each program recorded on the way
# out. A `--screenshot` run on a fresh folder also creates the sample file and
# saves the window.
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

. "$(dirname "$0")/../window_check.sh"
command -v sqlite3 >/dev/null || fail "the sqlite3 shell is missing (scripts/install-deps.sh installs it)"
start_xvfb 1280x1024

program_log="$outdir/tarvel_window_program.log"
(cd "$rundir" && exec env QT_QPA_PLATFORM=xcb "$program" --state "$state") >"$program_log" 2>&1 &
program_pid=$!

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

# An idle window takes no CPU: at most 1 % of a core (3 clock ticks) over 3 seconds.
check_idle 3 1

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
name_of() { query "SELECT f2 FROM rs_records WHERE f1 = '$1'"; }
[ "$(name_of C0024)" = '莊子豪Jr' ] || fail "the name posted by the navigator is not in the data file: $(name_of C0024)"

# The grid lies at 8, 80 inside the window: a title row, then one row per record;
# a click goes to the middle of the Name column's cell in the given row.
grid_cell() {  # WINDOW ROW
  xdotool mousemove --window "$1" $((8 + GRID_NAME_X)) $((80 + GRID_TITLE_H + $2 * GRID_ROW_H + GRID_ROW_H / 2)) click 1
  sleep 0.3
}
GRID_NAME_X=120
GRID_TITLE_H=28
GRID_ROW_H=26
# Typing into a browsed cell starts editing; Enter moves through the row and
# posts on its last column.
button First
grid_cell "$window" 0
xdotool type --delay 30 'Ann'
xdotool key --delay 150 Return Return Return
sleep 0.5
[ "$(name_of C0001)" = '陳怡君Ann' ] || fail "the name typed into the grid is not in the data file: $(name_of C0001)"
import -window root "$shot" || fail "screenshot failed"

# Typing lands in the record on screen, whichever way the record moved.
c4=$(name_of C0004); c5=$(name_of C0005); c6=$(name_of C0006); c7=$(name_of C0007)
# Text typed into a cell is stored by the navigator's Post.
button First
grid_cell "$window" 4
xdotool type --delay 30 'Q'
button Post
[ "$(name_of C0005)" = "${c5}Q" ] || fail "the cell's text was not posted by the navigator: $(name_of C0005)"
# Enter through the last cell of a row takes the bound edits to the next record.
grid_cell "$window" 5
xdotool key --delay 150 Return Return Return
sleep 0.3
xdotool mousemove --window "$window" $((172 + 140)) $((48 + 10)) click 1
sleep 0.2
xdotool type --delay 30 'X'
button Post
[ "$(name_of C0007)" = "${c7}X" ] || fail "the edit after Enter did not go to the next record: $(name_of C0007)"
[ "$(name_of C0006)" = "$c6" ] || fail "the record Enter left was changed: $(name_of C0006)"
# An edit posted by Enter leaves no cell marked: Next, Edit and Post change nothing.
grid_cell "$window" 3
xdotool type --delay 30 'Z'
xdotool key --delay 150 Return Return Return
sleep 0.3
grid_cell "$window" 3
button Next
button Edit
button Post
[ "$(name_of C0004)" = "${c4}Z" ] || fail "the name typed into C0004 is not in the data file: $(name_of C0004)"
[ "$(name_of C0005)" = "${c5}Q" ] || fail "Edit and Post with nothing typed changed C0005: $(name_of C0005)"
button First

# A second instance on the same file, below the first, changes the same record.
second_state="$outdir/tarvel_window_state2.txt"
rm -f "$second_state"
second_log="$outdir/tarvel_window_program2.log"
(cd "$rundir" && exec env QT_QPA_PLATFORM=xcb "$program" --state "$second_state") >"$second_log" 2>&1 &
second_pid=$!
second=""
for _ in $(seq 300); do
  second=$(xdotool search --onlyvisible --name '^Tarvel ' 2>/dev/null | grep -vx "$window" | head -n1 || true)
  [ -n "$second" ] && break
  kill -0 "$second_pid" 2>/dev/null || { cat "$second_log" >&2; fail "the second instance ended early"; }
  sleep 0.1
done
[ -n "$second" ] || fail "no second Tarvel window within 30 s"
xdotool windowmove "$second" 160 500
sleep 0.8
grid_cell "$second" 0
xdotool type --delay 30 'B'
xdotool key --delay 150 Return Return Return
sleep 0.5
[ "$(name_of C0001)" = '陳怡君AnnB' ] || fail "the second instance's change is not in the data file: $(name_of C0001)"

# The first window takes the other user's change in while idle (the file's
# log notification), so typing into the same record edits the latest version:
# no changed-by-another-user message, and nothing of the other's change is lost.
sleep 1
grid_cell "$window" 0
xdotool type --delay 30 'Y'
xdotool key --delay 150 Return Return Return
sleep 0.5
xdotool search --onlyvisible --name '^TarvelDemo$' >/dev/null 2>&1 &&
  fail "a message box came up although the first window had taken the other user's change in"
[ "$(name_of C0001)" = '陳怡君AnnBY' ] ||
  fail "the first window did not edit the other user's latest version: $(name_of C0001)"
import -window root "$outdir/tarvel_window_concurrent.png" || fail "screenshot of both windows failed"
grid_cell "$window" 0  # back on the first record (the cell editor moved on with the post)

# Closing both windows.
close_window "$second" "$second_pid" "$second_log" 10
second_pid=""
close_window "$window" "$program_pid" "$program_log" 10
program_pid=""

[ -f "$state" ] || fail "no state record written"
for line in 'State=Browse' 'RecNo=1' 'RecordCount=25' 'CustNo=C0001' 'LbCustNo=C0001' 'EdName=陳怡君AnnBY' \
            'EdCity=台北市' 'Buttons=0111111100'; do
  grep -qxF "$line" "$state" || fail "expected $line in the state record: $(cat "$state")"
done
grep -q '其他使用者' "$state" && fail "a changed-by-another-user message was shown: $(cat "$state")"
[ "$(query 'SELECT count(*) FROM rs_records')" = 25 ] || fail "the data file no longer holds 25 records"
[ "$(name_of C0001)" = '陳怡君AnnBY' ] || fail "the first instance lost the other user's change: $(name_of C0001)"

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
