#!/usr/bin/env bash
# Runs a demonstration program: Project1, or with PROGRAM=TarvelDemo the Tarvel
# demonstration (which creates CUSTOMER.XDB with 25 sample customers in the
# current folder on its first run).
#
#   [PROGRAM=TarvelDemo] scripts/run-demo.sh BUILD_DIR [SCREENSHOT.png]
#
# With a display, the program simply runs there. Without one, it runs on a private
# Xvfb server: the script waits for the main window, saves a screenshot of the
# screen, prints the screenshot's path, then asks the window to close as a window
# manager would (a WM_DELETE_WINDOW message) and reports the program's exit status.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [SCREENSHOT.png]}
name=${PROGRAM:-Project1}
case "$name" in
  Project1)   program="$build/demo/Project1";           title='^Form1$' ;;
  TarvelDemo) program="$build/demo/tarvel/TarvelDemo";  title='^Tarvel ' ;;
  *) echo "unknown program $name (Project1 or TarvelDemo)" >&2; exit 1 ;;
esac
closer="$build/tests/demo/wm_delete_window"
[ -x "$program" ] || { echo "no program at $program (build the $name target)" >&2; exit 1; }
# A sanitizer build must not fail on leaks inside the X11 platform's system libraries.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/.." && pwd)/tests/lsan.supp}

if [ -n "${DISPLAY:-}" ]; then
  exec "$program"
fi

[ -x "$closer" ] || { echo "no $closer (build the wm_delete_window target)" >&2; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
shot=${2:-/tmp/$name-$(date +%Y%m%d-%H%M%S).png}

xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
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
[ "$display" != ":" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=$display
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "Xvfb did not start on $display" >&2; exit 1; }

QT_QPA_PLATFORM=xcb "$program" &
program_pid=$!

window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || { echo "the program ended before showing its window" >&2; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "no $name window appeared" >&2; exit 1; }
sleep 1  # let the first paint land
import -window root "$shot"
echo "$shot"

"$closer" "$window" >/dev/null
for _ in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "the program did not end within 10 s of the close request" >&2
  exit 1
fi
status=0
wait "$program_pid" || status=$?
program_pid=""
echo "$name exited with status $status"
exit "$status"
