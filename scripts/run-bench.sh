#!/usr/bin/env bash
# Runs every benchmark program of a release build.
set -euo pipefail
dir=${1:-build/release}
export QT_QPA_PLATFORM=offscreen
for b in "$dir"/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
