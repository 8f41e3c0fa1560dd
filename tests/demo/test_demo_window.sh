#!/usr/bin/env bash
# Real-window check of the demonstration: runs Project1 in a fresh folder on a
# private Xvfb server, checks the main window's title, position and size, measures
# the processor time of the idle window (printed; under 2 % of a core), opens the
# editor dialogs with right clicks and closes them again, clicks and double-clicks
# a class box (nothing moves, its members cycle) and right-clicks another (no
# panel editor), clicks the three buttons
# and types into an edit with real X input, takes a screenshot, asks the window to
# close as a window manager would, and checks that the program ends with status 0,
# that its recorded state shows the values the buttons read from the data files it
# created, and that `--screenshot` on a fresh folder also creates both data files
# and saves the window.
#
#   test_demo_window.sh PROJECT1 WM_DELETE_WINDOW OUTPUT_DIR
set -euo pipefail

program=${1:?program}
closer=${2:?wm_delete_window helper}
outdir=${3:?output directory}
mkdir -p "$outdir"
outdir=$(cd "$outdir" && pwd)
state="$outdir/demo_window_state.txt"
shot="$outdir/demo_window.png"
rundir="$outdir/run"
rm -rf "$state" "$shot" "$rundir"
mkdir -p "$rundir"

. "$(dirname "$0")/../window_check.sh"
start_xvfb 1024x768

program_log="$outdir/demo_window_program.log"
(cd "$rundir" && exec env QT_QPA_PLATFORM=xcb "$program" --state "$state") >"$program_log" 2>&1 &
program_pid=$!
# A program that ended early: its status and what it printed go with the failure.


wait_for_window '^Form1$' 200 "the program ended before showing its window"
window=$found
[ -n "$window" ] || fail "no window titled Form1 within 20 s"
sleep 0.5

info=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *\([-0-9]*\).*/\1/p" <<<"$info"; }
[ "$(field Width)" = 696 ] || fail "window width $(field Width), expected 696"
[ "$(field Height)" = 480 ] || fail "window height $(field Height), expected 480"
[ "$(field 'Absolute upper-left X')" = 192 ] || fail "window left $(field 'Absolute upper-left X'), expected 192"
[ "$(field 'Absolute upper-left Y')" = 107 ] || fail "window top $(field 'Absolute upper-left Y'), expected 107"

# An idle window costs next to no processor time: the program's user and system
# time over 5 idle seconds, from /proc, must stay under 2 % of one core.
sleep 1
check_idle 5 2

# A right click at run time opens an element's editor dialog: right-click, wait for
# the dialog titled TITLE (exactly), take its picture, then close it with a real
# click on its Close button (at CLOSE_X, CLOSE_Y inside the dialog).
#   edit_by_right_click X Y TITLE CLOSE_X CLOSE_Y PICTURE
edit_by_right_click() {
  local x=$1 y=$2 title=$3 close_x=$4 close_y=$5 picture=$6 dialog="" name="" pattern
  pattern="^$(printf '%s' "$title" | sed 's/[][\\.*^$()+?{}|]/\\&/g')\$"
  xdotool mousemove --window "$window" "$x" "$y" click 3
  wait_for_window "$pattern" 100 "the program ended after the right click at $x,$y"
  dialog=$found
  [ -n "$dialog" ] || fail "no dialog titled '$title' within 10 s of the right click at $x,$y"
  sleep 0.3
  name=$(xdotool getwindowname "$dialog")
  [ "$name" = "$title" ] || fail "the dialog is titled '$name', expected '$title'"
  import -window root "$outdir/$picture" || fail "screenshot of '$title' failed"
  xdotool mousemove --window "$dialog" "$close_x" "$close_y" click 1
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the dialog '$title' is still open 5 s after a click on its Close button"
}

# The panel's title bar, at 12+300, 8+8 inside the window: the package panel editor
# (688 x 473, its Close button at 586+45, 433+8+12).
edit_by_right_click 312 16 'Kestrova->PackagePanel EditForm [ PackagePanel1 ] ' 631 453 demo_panel_editor.png
# Variable1, 133 x 32 at 12+5, 8+28 inside the window: the variable editor
# (528 x 280, its Close button at 430+43, 248+12).
edit_by_right_click 83 52 'Variable Editor [Variable1]' 473 260 demo_variable_editor.png

# VisualClass1 lies at 12+8, 8+72 inside the window; each click goes to its title
# (the member rows below it take their own clicks). A click without moving moves
# nothing; a double click cycles its members (properties hidden, methods shown);
# the state record tells where it ended and what it shows.
xdotool mousemove --window "$window" 40 90 click 1
sleep 0.6
xdotool mousemove --window "$window" 40 90 click --repeat 2 --delay 80 1
sleep 0.5
# A right click on a class box (VisualClass2 at 12+204, 8+64) is the box's own:
# no package panel editor opens.
xdotool mousemove --window "$window" 236 80 click 3
for _ in $(seq 15); do
  xdotool search --onlyvisible --name '^Kestrova->PackagePanel EditForm' >/dev/null 2>&1 &&
    fail "a right click on a class box opened the package panel editor"
  sleep 0.1
done

# The group box lies at 12+428, 8+28 inside the window; each click goes to a
# button's centre. The buttons read the second class's properties into the edits.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }
click $((440 + 48 + 58)) $((36 + 48 + 12))    # Button1 -> Edit1
click $((440 + 60 + 37)) $((36 + 124 + 12))   # Button2 -> Edit2
click $((440 + 28 + 100)) $((36 + 96 + 10))   # into Edit2, right of its text
xdotool type --delay 20 'abc'
click $((440 + 56 + 48)) $((36 + 188 + 12))   # Button3 -> Edit3
sleep 0.2

import -window root "$shot" || fail "screenshot failed"
[ -s "$shot" ] || fail "empty screenshot"

close_window "$window" "$program_pid" "$program_log" 5
program_pid=""

[ -f "$state" ] || fail "no state record written"
grep -qx 'Edit1=\*' "$state" || fail "Button1 did not show the stored value: $(cat "$state")"
grep -qx 'Edit2=\*abc' "$state" || fail "Button2 or the typing did not reach Edit2: $(cat "$state")"
grep -qx 'Edit3=\*' "$state" || fail "Button3 did not show the stored value: $(cat "$state")"
grep -qx 'ActiveControl=Button3' "$state" || fail "Button3 did not take the click: $(cat "$state")"
grep -qx 'VisualClass1=8,72,0,1' "$state" ||
  fail "the clicked class box moved or its double click did not cycle its members: $(cat "$state")"
grep -qx 'VisualClass2=204,64,1,1' "$state" || fail "the right-clicked class box changed: $(cat "$state")"
[ -s "$rundir/CAR.XDB" ] || fail "no CAR.XDB in the program's folder"
[ -s "$rundir/概念車.XDB" ] || fail "no 概念車.XDB in the program's folder"

# A screenshot run on a fresh folder creates the data files too.
shotdir="$outdir/screenshot_run"
rm -rf "$shotdir"
mkdir -p "$shotdir"
(cd "$shotdir" && env QT_QPA_PLATFORM=offscreen "$program" --screenshot "$shotdir/window.png" >/dev/null) ||
  fail "the screenshot run failed"
[ -s "$shotdir/window.png" ] || fail "the screenshot run saved no picture"
[ -s "$shotdir/CAR.XDB" ] && [ -s "$shotdir/概念車.XDB" ] || fail "the screenshot run did not create both data files"
echo "window check passed; screenshot $shot"
