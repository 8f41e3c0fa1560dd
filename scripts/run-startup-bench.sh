#!/usr/bin/env bash
# First painted window: Project1, TarvelDemo and KestrovaStudio with
# examples/approval.dfm against a bare Qt Widgets window (bench/startup), on a
# private Xvfb server. Each program runs until its first window has been painted
# (KV_EXIT_AFTER_FIRST_PAINT, framework/app/FirstPaint.h); the four run in turn, RUNS
# times (10), after one run each to warm the caches; the medians are compared.
# Prints the ratio lines with their limits and the libraries each program
# loads, and fails when a ratio is over its limit. The programs run on a private
# X server with a private session bus (when dbus-daemon is there), as in a
# desktop session.
#   scripts/run-startup-bench.sh [build/release]
set -euo pipefail
dir=$(cd "${1:-build/release}" && pwd)
runs=${RUNS:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../tests/window_check.sh
source "$root/tests/window_check.sh"
work=$(mktemp -d /tmp/kv-startup-XXXXXX)
bus_pid=""
trap 'window_check_cleanup; [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb 1280x1024
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$work/runtime  # a private one, as a session has
mkdir -m 700 "$XDG_RUNTIME_DIR"
# And a private session bus, as a desktop session has: without one, a program
# whose widgets tell the accessibility bridge of a change (any text set in an
# edit) first looks for a program to start a bus with, along the whole PATH.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-daemon > /dev/null; then
  bus_pid=$(dbus-daemon --session --address="unix:path=$work/bus" --fork --print-pid=1)
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
fi
export KV_EXIT_AFTER_FIRST_PAINT=1
cd "$work"  # TarvelDemo creates its customer file in the current folder

names=(window Project1 TarvelDemo KestrovaStudio)
limits=(0 1.3 1.3 1.5)
command_of() {
  case $1 in
    window) echo "$dir/bench/startup/startup_window" ;;
    Project1) echo "$dir/demo/Project1" ;;
    TarvelDemo) echo "$dir/demo/tarvel/TarvelDemo" ;;
    KestrovaStudio) echo "$dir/studio/KestrovaStudio $root/examples/approval.dfm" ;;
  esac
}
timer=$dir/bench/startup/startup_time
for name in "${names[@]}"; do
  read -r -a cmd <<< "$(command_of "$name")"
  [ -x "${cmd[0]}" ] || { echo "not built: ${cmd[0]}"; exit 1; }
  "$timer" "${cmd[@]}" > /dev/null  # warms the caches; also checks that it ends
  : > "$work/$name.times"
done
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$runs"); do
  for name in "${names[@]}"; do
    read -r -a cmd <<< "$(command_of "$name")"
    "$timer" "${cmd[@]}" >> "$work/$name.times"
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
base=$(median "$work/window.times")
status=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  read -r -a cmd <<< "$(command_of "$name")"
  libraries=$(LD_DEBUG=files "${cmd[@]}" 2>&1 | grep -c 'calling init:' || true)
  m=$(median "$work/$name.times")
  printf '%-15s first painted window %6.1f ms (median of %d; %s ms), %d libraries loaded\n' "$name" \
    "$(awk -v m="$m" 'BEGIN { print m / 1000 }')" "$runs" \
    "$(sort -n "$work/$name.times" | awk '{ printf "%s%.1f", (NR > 1 ? " " : ""), $1 / 1000 }')" "$libraries"
  [ "$name" = window ] && continue
  line=$(awk -v a="$m" -v b="$base" -v l="${limits[$i]}" -v n="$name" -v r="$runs" 'BEGIN {
    q = a / b
    printf "ratio %s / window = %.2f real (at most %s) [first painted window, medians of %d interleaved runs]%s", n, q, l, r, (q > l ? "  EXCEEDED" : "")""
  }')
  echo "$line"
  case $line in *EXCEEDED) status=1 ;; esac
done
exit $status
