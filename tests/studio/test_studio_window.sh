#!/usr/bin/env bash
# Real-window check of Kestrova Studio on a private Xvfb server, with real X
# input: drags a Start and a Process flow object from the palette onto the
# package panel, links them (Link mode, a drag from one to the other), runs the
# flow with Trace on and answers each trace question with the Return key,
# selects both with a rubber band, copies, pastes, nudges and undoes, saves
# the document through the save dialog, and checks that the saved file reopens
# to the same form and runs headless through both nodes. Also checks that the
# idle program uses next to no CPU, and quits with Ctrl+Q. Then opens a document
# whose two flow objects loop forever, runs it with F9, sees the window repaint
# while it runs (the status bar counts the flow objects), stops it with
# Shift+F5, and checks that the program is idle again (under 2 % of a core) and
# holds under 300 MB. Last, edits approval.dfm through the flow object editor and
# the package panel's editor and a variable's editor: undo, redo and save.
#
#   test_studio_window.sh KESTROVA_STUDIO OUTPUT_DIR
set -euo pipefail

program=${1:?program}
outdir=${2:?output directory}
mkdir -p "$outdir"
outdir=$(cd "$outdir" && pwd)
layout="$outdir/studio_layout.txt"
saved="$outdir/two_nodes.dfm"
shot="$outdir/studio_window.png"
home="$outdir/home"
rm -rf "$layout" "$saved" "$shot" "$home"
mkdir -p "$home"

. "$(dirname "$0")/../window_check.sh"
start_xvfb 1280x900

program_log="$outdir/studio_window_program.log"
# A private home keeps the recent-files list out of the user's settings.
(exec env HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb KV_STUDIO_LAYOUT="$layout" "$program") \
  >"$program_log" 2>&1 &
program_pid=$!

wait_for_window 'Kestrova Studio$' 300 "the program ended before showing its window"
window=$found
[ -n "$window" ] || fail "no studio window within 30 s"
for _ in $(seq 100); do [ -s "$layout" ] && break; sleep 0.1; done
[ -s "$layout" ] || fail "the window did not write its layout"
at() { awk -v k="$1" -v n="$2" '$1 == k && $2 == n { print $3, $4 }' "$layout"; }
read -r px py <<<"$(awk '$1 == "panel" { print $3, $4; exit }' "$layout")"
[ -n "$px" ] || fail "no panel in the layout"

# A drag with real button and motion events, in small steps so the drag starts.
drag() {
  local x0=$1 y0=$2 x1=$3 y1=$4 i
  xdotool mousemove "$x0" "$y0"; sleep 0.2
  xdotool mousedown 1; sleep 0.2
  for i in $(seq 1 12); do
    xdotool mousemove $((x0 + (x1 - x0) * i / 12)) $((y0 + (y1 - y0) * i / 12)); sleep 0.05
  done
  sleep 0.3
  xdotool mouseup 1; sleep 0.6
}
read -r sx sy <<<"$(at palette Start)"
read -r qx qy <<<"$(at palette Process)"
drag "$sx" "$sy" $((px + 60)) $((py + 80))
drag "$qx" "$qy" $((px + 300)) $((py + 80))

# Link mode on (its tool button), then a drag from Start1 to Process1; the
# dropped elements' top-left corners are where the drops were.
read -r lx ly <<<"$(at action LinkMode)"
xdotool mousemove "$lx" "$ly" click 1; sleep 0.3
drag $((px + 85)) $((py + 100)) $((px + 325)) $((py + 100))
xdotool mousemove "$lx" "$ly" click 1; sleep 0.3

# Trace: a question before each flow object, answered with the Return key (Yes).
read -r tx ty <<<"$(at action Trace)"
xdotool mousemove "$tx" "$ty" click 1
for n in 1 2; do
  wait_for_window '^TraceFlow !!$' 100 "the program ended during the trace"
  [ -n "$found" ] || fail "trace question $n did not come"
  sleep 0.3
  xdotool windowactivate --sync "$found" >/dev/null 2>&1 || true
  xdotool key Return
  for _ in $(seq 50); do xdotool search --onlyvisible --name '^TraceFlow !!$' >/dev/null 2>&1 || break; sleep 0.1; done
  sleep 0.3
done
import -window root "$shot" || fail "screenshot failed"

# Editing with the mouse and the keyboard: a rubber band from the panel's
# background around both flow objects selects them, Ctrl+C and Ctrl+V paste a
# linked copy (Start2, Process2, 16 pixels off), the Right arrow nudges the
# copy three times and Ctrl+Z takes the last nudge back.
drag $((px + 40)) $((py + 55)) $((px + 440)) $((py + 190))
xdotool key ctrl+c; sleep 0.3
xdotool key ctrl+v; sleep 0.6
for _ in 1 2 3; do xdotool key Right; sleep 0.2; done
xdotool key ctrl+z; sleep 0.5

# Save: Ctrl+S asks for a name in the save dialog.
# Without a window manager the keyboard goes where the last click went: the output pane.
xdotool mousemove --window "$window" 600 700 click 1; sleep 0.3
xdotool key ctrl+s
dialog=""
for _ in $(seq 100); do
  dialog=$(xdotool search --onlyvisible --name '^Save as$' 2>/dev/null | grep -v "^$window\$" | head -n1 || true)
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || fail "no save dialog"
sleep 0.5
xdotool type --delay 20 "$saved"
xdotool key Return
for _ in $(seq 100); do [ -s "$saved" ] && break; sleep 0.1; done
[ -s "$saved" ] || { cat "$program_log" >&2; fail "the document was not saved to $saved"; }

# The saved form: both flow objects, the Next link, and it reopens to the same form.
grep -q 'object Start1: TWorkFlowOBJ' "$saved" || fail "no Start1 in the saved form"
grep -q 'object Process1: TWorkFlowOBJ' "$saved" || fail "no Process1 in the saved form"
grep -q '_workflow_Next = Process1' "$saved" || fail "no Next link from Start1 to Process1"
# The pasted copy: linked as the originals, 16 pixels off and nudged twice.
block() { awk -v n="$1" '$0 ~ "object " n ":" { on = 1; ind = index($0, "o") } on { print } on && $0 ~ /^ *end$/ && index($0, "e") == ind { exit }' "$saved"; }
block Start2 | grep -q '_workflow_Next = Process2' || { cat "$saved" >&2; fail "the pasted Start2 is not linked to Process2"; }
left1=$(block Start1 | awk '$1 == "Left" { print $3; exit }')
left2=$(block Start2 | awk '$1 == "Left" { print $3; exit }')
top1=$(block Start1 | awk '$1 == "Top" { print $3; exit }')
top2=$(block Start2 | awk '$1 == "Top" { print $3; exit }')
[ "$left2" = $((left1 + 18)) ] && [ "$top2" = $((top1 + 16)) ] ||
  fail "Start2 at $left2,$top2 is not 18,16 from Start1 at $left1,$top1"
grep -q 'object Process2: TWorkFlowOBJ' "$saved" || fail "no Process2 in the saved form"
"$program" --print "$saved" >"$outdir/reopened.dfm" || fail "the saved form does not reopen"
cmp -s "$saved" "$outdir/reopened.dfm" || { diff "$saved" "$outdir/reopened.dfm" >&2; fail "the reopened form differs"; }
run=$("$program" --run "$saved") || fail "the saved flow does not run"
[ "$run" = $'Start1\nProcess1' ] || fail "the saved flow ran '$run'"

# Idle: over three seconds the program may use at most 5 % of a core.
check_idle 3 5

xdotool mousemove --window "$window" 600 700 click 1; sleep 0.3
xdotool key ctrl+q
status=0
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
wait "$program_pid" || status=$?
program_pid=""
[ "$status" = 0 ] || { cat "$program_log" >&2; fail "the program ended with status $status"; }

# An endless loop: A and B linked to each other by Next, A counting its rounds.
loop="$outdir/endless_loop.dfm"
cat >"$loop" <<'DFM'
object Form1: TStudioForm
  Width = 700
  Height = 400
  object PackagePanel1: TPackagePanel
    Left = 8
    Top = 8
    Width = 660
    Height = 360
    object A: TWorkFlowOBJ
      Left = 40
      Top = 60
      Width = 100
      Height = 60
      _PDL.Strings = (
        'inc Count')
      _WorkFlowType = wfProcess
      _workflow_Next = B
      OnFocus = RunPDL
    end
    object B: TWorkFlowOBJ
      Left = 260
      Top = 60
      Width = 100
      Height = 60
      _WorkFlowType = wfProcess
      _workflow_Next = A
    end
    object Count: TVariable
      Left = 40
      Top = 220
      Width = 120
      Height = 32
      _Value = '0'
    end
  end
end
DFM
cp "$loop" "$outdir/endless_loop.before"
rm -f "$layout"
# A small sanitizer quarantine, so that freed memory the sanitizer holds back does not pass for
# memory the run keeps (the quarantine alone fills 256 MB by default).
(exec env HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb KV_STUDIO_LAYOUT="$layout" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=4" "$program" "$loop") \
  >"$program_log" 2>&1 &
program_pid=$!
wait_for_window 'endless_loop.dfm - Kestrova Studio$' 300 "the program ended before showing the loop"
window=$found
[ -n "$window" ] || fail "no window for the endless loop within 30 s"
for _ in $(seq 100); do [ -s "$layout" ] && break; sleep 0.1; done
read -r wx wy ww wh <<<"$(xdotool getwindowgeometry --shell "$window" | awk -F= '
  $1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 }
  END { print x, y, w, h }')"
# The keyboard goes where the last click went: the output pane.
xdotool mousemove --window "$window" 400 700 click 1; sleep 0.3
rss() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$program_pid/status"; }
rss_idle=$(rss)
xdotool key F9
sleep 1.5
kill -0 "$program_pid" 2>/dev/null || ended "the program ended during the endless loop"
rss_running=$(rss)
# The status bar while the loop runs, twice: it changes, so the window repaints.
bar="$((ww / 2))x24+$wx+$((wy + wh - 24))"
import -window root -crop "$bar" "$outdir/running1.png" || fail "screenshot failed"
sleep 0.5
import -window root -crop "$bar" "$outdir/running2.png" || fail "screenshot failed"
import -window root "$outdir/endless_loop_running.png" || fail "screenshot failed"
cmp -s "$outdir/running1.png" "$outdir/running2.png" && fail "the window did not repaint while the loop ran"
sleep 1
rss_later=$(rss)
echo "memory: $((rss_idle / 1024)) MB before the run, $((rss_running / 1024)) MB after 1.5 s of it, $((rss_later / 1024)) MB after 3 s"
# A run holds no more memory the longer it goes (no unbounded output, no growing state).
[ $((rss_later - rss_running)) -lt $((10 * 1024)) ] ||
  fail "memory grew by $(((rss_later - rss_running) / 1024)) MB in 1.5 s of the loop"
xdotool key shift+F5
sleep 1
kill -0 "$program_pid" 2>/dev/null || ended "the program ended when the loop was stopped"
import -window root "$outdir/endless_loop_stopped.png" || fail "screenshot failed"
# Stopped: the program is idle again, holds little memory, and the run left the document as it was.
check_idle 3 2
rss_kb=$(rss)
echo "memory after the stop: $((rss_kb / 1024)) MB"
# The sanitizer's shadow memory and quarantine weigh far more than the program itself.
if grep -qa __asan_init "$program"; then
  limit_mb=900
else
  limit_mb=300
fi
[ "$rss_kb" -lt $((limit_mb * 1024)) ] || fail "the program holds $((rss_kb / 1024)) MB after the loop ($limit_mb MB at most)"
cmp -s "$loop" "$outdir/endless_loop.before" || fail "the loop's document changed on disk"
xdotool mousemove --window "$window" 400 700 click 1; sleep 0.3
xdotool key ctrl+q
status=0
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not quit after the stopped loop (an unsaved-changes prompt?)"
wait "$program_pid" || status=$?
program_pid=""
[ "$status" = 0 ] || { cat "$program_log" >&2; fail "the program ended with status $status after the loop"; }

# A modal editor, as a user goes through it: right-click Review, Edit..., add to
# its description, Apply Changed, Close. The change is an undo step (the title
# marks the document modified), Ctrl+Z takes it back, Ctrl+Y redoes it, and
# Ctrl+S writes it out. The same for the package panel's editor (a right-click
# on the panel's background) and a variable's editor, whose steps are undone
# without losing the first.
edited="$outdir/approval.dfm"
cp "$(dirname "$0")/../../examples/approval.dfm" "$edited"
rm -f "$layout"
(exec env HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb KV_STUDIO_LAYOUT="$layout" "$program" "$edited") \
  >"$program_log" 2>&1 &
program_pid=$!
wait_for_window 'approval.dfm - Kestrova Studio$' 300 "the program ended before showing approval.dfm"
window=$found
[ -n "$window" ] || fail "no window for approval.dfm within 30 s"
for _ in $(seq 100); do [ -s "$layout" ] && break; sleep 0.1; done
read -r px py <<<"$(awk '$1 == "panel" { print $3, $4; exit }' "$layout")"
[ -n "$px" ] || fail "no panel in the layout"
title() { xdotool getwindowname "$window"; }
# Waits up to 3 s for the window's title to be TITLE.
wait_title() { for _ in $(seq 30); do [ "$(title)" = "$1" ] && return 0; sleep 0.1; done; return 1; }
block_of() { saved=$2 block "$1"; }
# A click at X,Y in the editor found last.
dialog_click() { xdotool mousemove --window "$found" "$1" "$2" click 1; sleep 0.3; }
open_editor() {
  wait_for_window "$1" 50 "the program ended opening an editor"
  [ -n "$found" ] || { import -window root "$outdir/no_editor.png"; fail "no editor '$1'"; }
  sleep 0.3
}
close_editor() {
  for _ in $(seq 50); do xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || break; sleep 0.1; done
  xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && fail "the editor '$1' did not close"
  # Without a window manager the main window is activated by the next click.
  xdotool mousemove --window "$window" 400 700 click 1
  sleep 0.5
}
save_and_check() {
  xdotool key ctrl+s
  for _ in $(seq 50); do [[ "$(title)" != *'*'* ]] && break; sleep 0.1; done
  [[ "$(title)" != *'*'* ]] || fail "still modified after Ctrl+S: $(title)"
}
# Review lies at 190,50 on the panel, 100 by 60; Edit... is the menu's first item.
xdotool mousemove $((px + 240)) $((py + 80)) click 3
sleep 0.5
xdotool mousemove $((px + 280)) $((py + 90)) click 1
open_editor 'Flow Object Editor \[ Review \]'
# The description memo, then Apply Changed and Close.
dialog_click 360 170
xdotool key ctrl+End
xdotool type --delay 10 " twice"
dialog_click 540 387
dialog_click 550 430
close_editor 'Flow Object Editor'
import -window root "$outdir/flow_object_edited.png" || fail "screenshot failed"
wait_title 'approval.dfm* - Kestrova Studio' || fail "the editor's change is not marked: $(title)"
xdotool key ctrl+z
wait_title 'approval.dfm - Kestrova Studio' || fail "Ctrl+Z left the document modified: $(title)"
xdotool key ctrl+y
wait_title 'approval.dfm* - Kestrova Studio' || fail "Ctrl+Y did not redo the editor's change: $(title)"
save_and_check
block_of Review "$edited" | grep -q "'Review twice'" || { block_of Review "$edited" >&2; fail "the saved Review lacks its new description"; }

# The package panel's editor: Next_Description becomes THEN.
xdotool mousemove $((px + 430)) $((py + 390)) click 3
open_editor 'PackagePanel EditForm'
dialog_click 570 65
xdotool key ctrl+a
xdotool type --delay 10 "THEN"
dialog_click 605 382
dialog_click 628 453
close_editor 'PackagePanel EditForm'
import -window root "$outdir/panel_edited.png" || fail "screenshot failed"
wait_title 'approval.dfm* - Kestrova Studio' || fail "the panel editor's change is not marked: $(title)"
save_and_check
grep -q "_DescNext = 'THEN'" "$edited" || fail "the saved panel lacks its new Next description"
xdotool key ctrl+z
wait_title 'approval.dfm* - Kestrova Studio' || fail "Ctrl+Z did nothing: $(title)"
save_and_check
grep -q "_DescNext = 'THEN'" "$edited" && fail "Ctrl+Z did not take the panel's change back"
block_of Review "$edited" | grep -q "'Review twice'" || fail "undoing the panel's change lost Review's description"

# A variable's editor: a right-click on Rounds (at 30,390 on the panel), its description changed.
xdotool mousemove $((px + 90)) $((py + 407)) click 3
open_editor 'Variable Editor \[Rounds\]'
dialog_click 169 46
xdotool key ctrl+a
xdotool type --delay 10 "Rounds so far"
dialog_click 378 260
dialog_click 472 260
close_editor 'Variable Editor'
wait_title 'approval.dfm* - Kestrova Studio' || fail "the variable editor's change is not marked: $(title)"
save_and_check
block_of Rounds "$edited" | grep -q "_Desc = 'Rounds so far'" || fail "the saved Rounds lacks its new description"
xdotool key ctrl+z
wait_title 'approval.dfm* - Kestrova Studio' || fail "Ctrl+Z did nothing: $(title)"
save_and_check
block_of Rounds "$edited" | grep -q "_Desc = 'Review rounds'" || fail "Ctrl+Z did not take the variable's change back"
block_of Review "$edited" | grep -q "'Review twice'" || fail "undoing the variable's change lost Review's description"
xdotool key ctrl+q
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not quit after the editors"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" = 0 ] || fail "the program ended with status $status after the editors"
echo "PASS"
