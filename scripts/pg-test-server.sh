#!/usr/bin/env bash
# A private PostgreSQL server for the tests, the benchmarks and trying the
# demonstration: `start DIR` makes a new cluster in
# DIR that listens only on a Unix socket in DIR (no TCP port), with a database
# "rstest" and a superuser "rs" that the socket lets in; `stop DIR` stops it
# and removes DIR. The package's own clusters and services are not touched.
# PostgreSQL refuses to run as root: as root, the cluster and the server run as
# the "postgres" account, which owns DIR.
set -euo pipefail
cmd=${1:?usage: pg-test-server.sh start|stop DIR}
dir=${2:?usage: pg-test-server.sh start|stop DIR}
case "$dir" in /*) ;; *) echo "pg-test-server: DIR must be an absolute path" >&2; exit 2 ;; esac

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "pg-test-server: no PostgreSQL server found in /usr/lib/postgresql; run scripts/install-deps.sh" >&2
  exit 1
fi
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  id postgres >/dev/null 2>&1 || { echo "pg-test-server: the postgres account is missing" >&2; exit 1; }
  as_owner=(runuser -u postgres --)
fi

stop() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$cmd" in
  stop)
    stop
    ;;
  start)
    stop  # what a killed run left behind
    mkdir -p "$dir"
    chmod 700 "$dir"
    [ ${#as_owner[@]} -gt 0 ] && chown postgres: "$dir"
    fail() {
      echo "pg-test-server: $1" >&2
      for log in "$dir/initdb.log" "$dir/server.log"; do [ -f "$log" ] && tail -n 20 "$log" >&2; done
      stop
      exit 1
    }
    "${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U rs --auth=trust -E UTF8 --no-locale \
      >"$dir/initdb.log" 2>&1 || fail "initdb failed"
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -k $dir -c max_connections=200" start >/dev/null || fail "the server did not start"
    "${as_owner[@]}" "$bindir/createdb" -h "$dir" -U rs rstest || fail "createdb failed"
    echo "PostgreSQL test server listening on $dir"
    ;;
  *)
    echo "usage: pg-test-server.sh start|stop DIR" >&2
    exit 2
    ;;
esac
