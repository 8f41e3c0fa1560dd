#!/usr/bin/env bash
# Crash trials of the record store: a writer posts records and prints each one
# whose post was acknowledged; it is killed with SIGKILL at a random moment,
# and every acknowledged record must be there afterwards. Three kinds of
# trial, ROUNDS rounds each, in both durability modes (full and relaxed):
#   file     kill -9 of a process writing a data file
#   client   kill -9 of a process writing a table on a server
#   server   kill -9 of the server (every process of it) while a client writes
# Prints the acknowledged and lost counts of each; fails when anything is lost.
# Not part of the test run (it takes minutes):
#   cmake --build build/asan --target crash_writer
#   bash scripts/crash-trials.sh build/asan 200 [file|client|server]...
set -uo pipefail
build=$(cd "${1:?usage: crash-trials.sh BUILD_DIR [ROUNDS] [KIND...]}" && pwd)
rounds=${2:-20}
shift $(($# >= 2 ? 2 : $#))
kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(file client server)
root=$(cd "$(dirname "$0")/.." && pwd)
writer=$build/recordstore/crash_writer
[ -x "$writer" ] || { echo "crash-trials: build the writer first: cmake --build $build --target crash_writer" >&2; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
work=$(mktemp -d /tmp/rs-crash-XXXXXX)
chmod 755 "$work"  # the server may run as another account
pgdir=$work/pg
server_up=0
cleanup() {
  [ $server_up -eq 1 ] && bash "$root/scripts/pg-test-server.sh" stop "$pgdir" >/dev/null 2>&1
  [ "$keep" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT
keep=${KEEP_CRASH_DIR:-0}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
as_owner=()
[ "$(id -u)" -eq 0 ] && as_owner=(runuser -u postgres --)
start_server() {
  if [ $server_up -eq 0 ]; then
    bash "$root/scripts/pg-test-server.sh" start "$pgdir" >/dev/null || exit 1
    server_up=1
  else
    # A killed server may leave its lock files a moment longer: try a few times.
    local try
    for try in $(seq 20); do
      "${as_owner[@]}" "$bindir/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w -t 120 \
        -o "-c listen_addresses='' -k $pgdir -c max_connections=200" start >/dev/null 2>&1 && return 0
      sleep 0.5
    done
    echo "crash-trials: the server does not start again:" >&2
    tail -n 20 "$pgdir/server.log" >&2
    exit 1
  fi
}
kill_server() {
  # Every process of the server: pg_ctl starts the postmaster in a session of
  # its own, and its children (a backend forked at the very moment too) share
  # its process group.
  local pm pgid
  pm=$(head -n 1 "$pgdir/data/postmaster.pid")
  pgid=$(ps -o pgid= -p "$pm" | tr -d ' ')
  if [ -n "$pgid" ] && [ "$pgid" = "$pm" ]; then
    kill -9 -- "-$pgid" 2>/dev/null
    while [ -n "$(ps -o pid= -g "$pgid")" ]; do sleep 0.05; done
  else
    local children
    children=$(ps -o pid= --ppid "$pm")
    kill -9 "$pm" $children 2>/dev/null
    while kill -0 "$pm" 2>/dev/null; do sleep 0.05; done
  fi
  # Its lock files name a process id that another process may have by now.
  rm -f "$pgdir/data/postmaster.pid" "$pgdir"/.s.PGSQL.*.lock
}
pause() {  # 50 to 400 ms
  sleep "0.$(printf '%03d' $((50 + RANDOM % 350)))"
}

# One kind in one mode: prints "kind mode: N rounds, A acknowledged, L lost".
trial() {
  local kind=$1 mode=$2 data acked=$work/acked lost=0 total=0
  : >"$acked"
  if [ "$kind" = file ]; then
    data=$work/trial-$mode.XDB
    rm -f "$data" "$data"-wal "$data"-shm
  else
    data="postgresql:///rstest?host=$pgdir&user=rs&table=trial_${kind}_$mode"
  fi
  for ((r = 1; r <= rounds; r++)); do
    "$writer" write "$data" "r$r" "$mode" >>"$acked" 2>/dev/null &
    local pid=$!
    pause
    if [ "$kind" = server ]; then
      kill_server
      sleep 0.1
      kill -9 "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      start_server
    else
      kill -9 "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
  "$writer" list "$data" | sort >"$work/stored" || { echo "$kind $mode: the data cannot be read" >&2; return 1; }
  sort "$acked" >"$work/acked.sorted"
  total=$(wc -l <"$work/acked.sorted")
  lost=$(comm -23 "$work/acked.sorted" "$work/stored" | wc -l)
  echo "$kind $mode: $rounds rounds, $total acknowledged, $lost lost"
  [ "$lost" -eq 0 ]
}

failed=0
for kind in "${kinds[@]}"; do
  case $kind in
    file) ;;
    client | server) start_server ;;
    *) echo "crash-trials: unknown kind $kind" >&2; exit 2 ;;
  esac
  for mode in full relaxed; do trial "$kind" "$mode" || failed=1; done
done
exit $failed
