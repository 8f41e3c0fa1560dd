#!/usr/bin/env bash
# Runs every benchmark program of a release build, then counts a flow step's
# instructions (scripts/flow-step-instructions.sh, when valgrind is there).
# Each program prints its ratio lines with their limits and ends with status 1
# when one is over; this script runs them all and then fails when any did (or
# printed EXCEEDED), naming them.
set -uo pipefail
dir=${1:-build/release}
export QT_QPA_PLATFORM=offscreen
# bench_pg measures the engine on a private PostgreSQL server, started for the
# run and stopped at its end.
here=$(cd "$(dirname "$0")" && pwd)
pgdir=$(mktemp -d /tmp/rs-pg-bench-XXXXXX)
log=$(mktemp /tmp/kv-bench-XXXXXX)
trap 'bash "$here/pg-test-server.sh" stop "$pgdir"; rm -f "$log"' EXIT
bash "$here/pg-test-server.sh" start "$pgdir" || exit 1
export RS_PG_SOCKET_DIR=$pgdir
# Every program runs; the run fails at the end when one of them failed (a
# ratio over its limit makes a program exit with status 1).
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
failed=()
for b in "$dir"/bench/*/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue  # not the build folders beside them
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ] || grep -q EXCEEDED "$log"; then failed+=("$(basename "$b")"); fi
done
echo "== flow step instructions"
bash "$here/flow-step-instructions.sh" "$dir" || failed+=("flow-step-instructions")
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ ${#failed[@]} -gt 0 ]; then
  echo "over a limit (or failed): ${failed[*]}"
  exit 1
fi
echo "every ratio within its limit"
