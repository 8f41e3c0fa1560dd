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
for b in "$dir"/bench/*/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue  # not the build folders beside them
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
