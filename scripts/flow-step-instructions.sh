#!/usr/bin/env bash
# Counts the instructions of one flow step under callgrind: the engine's
# decision loop of bench_flow (BM_FlowLoop_Engine, 200,000 steps a run), every
# instruction inside TWorkFlowOBJ::RunFlow divided by the steps it ran.
#   scripts/flow-step-instructions.sh [build/release] [limit]
# Prints the ratio line the benchmark programs print and fails over the limit.
set -euo pipefail
dir=${1:-build/release}
limit=${2:-140}
command -v valgrind > /dev/null || { echo "flow step instructions: valgrind is not installed, not counted"; exit 0; }
out=$(mktemp /tmp/flow-step-XXXXXX)
trap 'rm -f "$out"' EXIT
QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out" \
  '--toggle-collect=TWorkFlowOBJ::RunFlow(bool)' "$dir/bench/flow/bench_flow" \
  --benchmark_filter='BM_FlowLoop_Engine' --benchmark_min_time=0.000001 > /dev/null 2>&1
# The runs are the calls of RunFlow from the benchmark.
report=$(callgrind_annotate --tree=caller "$out" 2> /dev/null)
runs=$(grep -m1 '< .*BM_FlowLoop_Engine' <<< "$report" | sed -n 's/.*(\([0-9]*\)x).*/\1/p')
total=$(grep -m1 'PROGRAM TOTALS' <<< "$report" | awk '{ gsub(",", "", $1); print $1 }')
[ -n "$runs" ] && [ -n "$total" ] || { echo "flow step instructions: no run found"; exit 1; }
awk -v total="$total" -v runs="$runs" -v limit="$limit" 'BEGIN {
  per = total / (runs * 200000)
  printf "ratio instructions per flow step = %.1f (at most %d) [callgrind, %d runs of 200000 steps]%s\n", per, limit, runs, (per > limit ? "  EXCEEDED" : "")
  exit per > limit
}'
