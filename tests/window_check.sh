# Shared by the real-window checks (sourced, not run): a private Xvfb server,
# the end of the program under test, waiting for its windows, and its processor
# time while idle. A check sets `program_pid` (and `second_pid` when it runs a
# second instance) and `program_log`; whatever is still running at exit is
# stopped, also when the check fails.

# Fails the check; the program's log so far goes with the message.
fail() {
  echo "FAIL: $*" >&2
  if [ -s "$program_log" ] && [ "$program_log" != /dev/null ]; then
    echo "--- the end of $program_log:" >&2
    tail -n 30 "$program_log" >&2
  fi
  exit 1
}

xvfb_pid=""
program_pid=""
second_pid=""
program_log=/dev/null
window_check_cleanup() {
  [ -n "$program_pid" ] && kill -9 "$program_pid" 2>/dev/null || true
  [ -n "$second_pid" ] && kill -9 "$second_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap window_check_cleanup EXIT

# Starts Xvfb with one screen of SIZE (e.g. 1024x768) and exports its DISPLAY.
# Xvfb picks a free display number itself and reports it, so servers started
# side by side never share one.
#   start_xvfb SIZE
start_xvfb() {
  local display_file display
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  display=":$(head -n1 "$display_file")"
  rm -f "$display_file"
  [ "$display" != ":" ] || fail "Xvfb did not start"
  export DISPLAY=$display
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start on $display"
}

# The program ended when it should not have: its log and exit status, then FAIL.
#   ended MESSAGE
ended() {
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  fail "$1 (status $status)"
}

# Waits up to TRIES tenths of a second for a visible window whose title matches
# PATTERN and leaves its id in `found` (empty when none came); a program that
# ends meanwhile fails the check with ENDED.
#   wait_for_window PATTERN TRIES ENDED
found=""
wait_for_window() {
  found=""
  for _ in $(seq "$2"); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$found" ] && return 0
    kill -0 "$program_pid" 2>/dev/null || ended "$3"
    sleep 0.1
  done
}

# Asks WINDOW to close as a window manager would (the check's `$closer`
# helper) and waits up to SECONDS for the process PID to end with status 0;
# otherwise fails, with LOG.
#   close_window WINDOW PID LOG SECONDS
close_window() {
  "$closer" "$1" >/dev/null || fail "the close request could not be sent"
  for _ in $(seq $(($4 * 10))); do
    kill -0 "$2" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$2" 2>/dev/null && fail "the program still runs $4 s after the close request"
  local status=0
  wait "$2" || status=$?
  [ "$status" = 0 ] || { cat "$3" >&2; fail "the program exited with status $status"; }
}

# The program's user and system time over SECONDS idle seconds (from /proc),
# printed as a share of one core; fails when it is over MAX_PERCENT.
#   check_idle SECONDS MAX_PERCENT
check_idle() {
  local hz before after percent
  hz=$(getconf CLK_TCK)
  # Fields 14 and 15 of stat; the name in parentheses may hold blanks, so count after it.
  before=$(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$program_pid/stat")
  sleep "$1"
  after=$(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$program_pid/stat")
  percent=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$1" 'BEGIN { printf "%.1f", 100 * t / hz / s }')
  echo "idle CPU over $1 s: $percent % of a core"
  awk -v p="$percent" -v m="$2" 'BEGIN { exit !(p <= m) }' ||
    fail "the idle program used $percent % of a core over $1 s ($2 % at most)"
}
