#!/usr/bin/env bash
# Runs every benchmark program of a release build.
set -euo pipefail
dir=${1:-build/release}
export QT_QPA_PLATFORM=offscreen
# bench_pg measures the engine on a private PostgreSQL server, started for the
# run and stopped at its end.
here=$(cd "$(dirname "$0")" && pwd)
pgdir=$(mktemp -d /tmp/rs-pg-bench-XXXXXX)
trap 'bash "$here/pg-test-server.sh" stop "$pgdir"' EXIT
bash "$here/pg-test-server.sh" start "$pgdir"
export RS_PG_SOCKET_DIR=$pgdir
# Every program runs; the run fails at the end when one of them failed (a
# ratio over its limit makes a program exit with status 1).
failed=()
for b in "$dir"/bench/*/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue  # not the build folders beside them
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true || failed+=("$(basename "$b")")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
