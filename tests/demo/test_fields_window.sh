#!/usr/bin/env bash
# Real-window check of the fields editor: runs TarvelDemo in a fresh folder on a
# private Xvfb server, presses its "Define fields…" button (the customer dataset's
# DefineFields action), defines two fields in the fields
# editor with real X input (a key field "Code" of size 6, "Name" of size 20),
# takes a picture of the dialog, creates a data file through the save dialog in
# a fresh folder, closes everything, and then asks the sqlite3 shell for the
# file's fields and its one record of "*".
#
#   test_fields_window.sh TARVELDEMO WM_DELETE_WINDOW OUTPUT_DIR
set -euo pipefail

program=${1:?program}
closer=${2:?wm_delete_window helper}
outdir=${3:?output directory}
mkdir -p "$outdir"
outdir=$(cd "$outdir" && pwd)
rundir="$outdir/fields_run"
rm -rf "$rundir"
mkdir -p "$rundir/data"
datafile="$rundir/data/cars.XDB"
shot="$outdir/fields_editor.png"
state="$outdir/fields_window_state.txt"
rm -f "$shot" "$state"

. "$(dirname "$0")/../window_check.sh"
start_xvfb 1024x768

program_log="$outdir/fields_window_program.log"
(cd "$rundir" && exec env QT_QPA_PLATFORM=xcb "$program" --state "$state") >"$program_log" 2>&1 &
program_pid=$!

exactly() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\\.*^$()+?{}|]/\\&/g')"; }
gone() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

wait_for_window '^Tarvel ' 300 "the program ended before showing its window"
window=$found
[ -n "$window" ] || fail "no Tarvel window within 30 s"
sleep 0.5

# "Define fields…" lies at 498, 46 (136 x 25) in the window.
xdotool mousemove --window "$window" 566 58 click 1
title='Fields Editor ( TarvelDB Suit  V.1.2.1 )'
wait_for_window "$(exactly "$title")" 100 "the program ended after the Define fields click"
dialog=$found
[ -n "$dialog" ] || fail "no fields editor within 10 s of the click"
sleep 0.3
info=$(xwininfo -id "$dialog")
[ "$(sed -n 's/^ *Width: *//p' <<<"$info")" = 715 ] || fail "the dialog is not 715 wide: $info"
[ "$(sed -n 's/^ *Height: *//p' <<<"$info")" = 355 ] || fail "the dialog is not 355 high: $info"

# Dialog coordinates (the right part starts at 184): Edit1 at 494,42 (150 x 21),
# Edit2 at 494,118 (60 x 21), CheckBox1 at 494,149, Button2 at 420,258
# (286 x 25), Button6 at 190,302 (209 x 25), Button3 at 626,320 (80 x 25).
at() { xdotool mousemove --window "$dialog" "$1" "$2" click 1; sleep 0.2; }
retype() { at "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 20 "$3"; }
retype 569 52 'Code'
retype 524 128 '6'
at 502 157                       # Key Field: NOT NULL follows
at 563 270                       # <-- Add New Field
retype 569 52 'Name'
retype 524 128 '20'
at 563 270
sleep 0.3
import -window "$dialog" "$shot" || fail "screenshot of the dialog failed"

# Create *.XDB / Data File: the save dialog takes the path typed into it.
at 294 314
wait_for_window '^Save as$' 100 "the program ended after the Create click"
save=$found
[ -n "$save" ] || fail "no save dialog within 10 s of the Create click"
sleep 0.5
xdotool windowfocus --sync "$save" 2>/dev/null || true
xdotool type --delay 20 "$datafile"
xdotool key Return
gone '^Save as$' || fail "the save dialog did not close"

# The success message, then the dialog's Close button.
app=$(basename "$program")
wait_for_window "$(exactly "$app")" 100 "the program ended after the file was chosen"
box=$found
[ -n "$box" ] || fail "no message after creating the file: $(cat "$program_log")"
sleep 0.3
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
gone "$(exactly "$app")" || fail "the message did not close"
at 666 332
gone "$(exactly "$title")" || fail "the fields editor did not close"

close_window "$window" "$program_pid" "$program_log" 5
program_pid=""

[ -s "$datafile" ] || fail "no data file at $datafile: $(ls -la "$rundir/data")"
[ "$(ls -A "$rundir/data")" = "cars.XDB" ] || fail "more than the data file is left: $(ls -A "$rundir/data")"
fields=$(sqlite3 "file:$datafile?mode=ro" 'SELECT name, size, is_key, not_null FROM rs_fields ORDER BY position;')
[ "$fields" = $'Code|6|1|1\nName|20|0|0' ] || fail "the fields are: $fields"
records=$(sqlite3 "file:$datafile?mode=ro" 'SELECT f1, f2 FROM rs_records;')
[ "$records" = '*|*' ] || fail "the records are: $records"
echo "fields editor window check passed; picture $shot"
