#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz tree for the given seconds each and
# prints the runs and the real running time per target. Inputs that found
# something new are kept in <tree>/corpus/<target>; a crash, an input that runs
# past 10 s or grows the process past 2 GB is saved in <tree>/artifacts and
# fails the run. FUZZ_FORK=N runs N fuzzing processes at once (libFuzzer's fork
# mode).
#   bash scripts/run-fuzz.sh build/fuzz 60
set -uo pipefail
dir=${1:-build/fuzz}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "$dir" && pwd)  # the form target works in a folder of its own: paths must be absolute
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
mkdir -p "$dir/artifacts"
summary=()
failed=0
for t in "$dir"/recordstore/fuzz_recordstore_parsers "$dir"/recordstore/fuzz_recordstore_names \
         "$dir"/recordstore/fuzz_recordstore_datafile "$dir"/fuzz/fuzz_forms; do
  name=$(basename "$t")
  if [ ! -x "$t" ]; then
    echo "missing fuzz target $t" >&2
    failed=1
    continue
  fi
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  case $name in
    fuzz_forms) seeds=("$root/fuzz/corpus/forms") ;;
    fuzz_recordstore_names) seeds=("$root/recordstore/fuzz/corpus/names") ;;
    fuzz_recordstore_datafile) seeds=("$root/recordstore/fuzz/corpus/datafile") ;;
  esac
  log="$dir/$name.log"
  echo "== $name: ${seconds} s"
  fork=()
  if [ -n "${FUZZ_FORK:-}" ]; then fork=(-fork="$FUZZ_FORK" -ignore_crashes=0); fi
  start=$(date +%s.%N)
  "$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 -print_final_stats=1 \
       "${fork[@]}" -artifact_prefix="$dir/artifacts/$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1
  status=$?
  elapsed=$(echo "$(date +%s.%N) - $start" | bc)
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  # Fork mode prints no final stats: its last status line counts the runs.
  [ -z "$runs" ] && runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  crashes=0
  if [ $status -ne 0 ]; then
    crashes=1
    failed=1
    grep -m1 -E 'ERROR|Assertion|runtime error|deadly signal|timeout' "$log" >&2 || tail -20 "$log" >&2
    echo "   the input is in $dir/artifacts; the whole output in $log" >&2
  fi
  summary+=("$name: ${runs:-?} runs in $(printf '%.0f' "$elapsed") s (asked for ${seconds} s), $crashes crashes")
done
echo "== summary"
printf '%s\n' "${summary[@]}"
exit $failed
