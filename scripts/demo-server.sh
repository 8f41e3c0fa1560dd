#!/usr/bin/env bash
# Tries the Tarvel demonstration on a PostgreSQL server: starts a private server
# (Unix socket only, in /tmp/kv-pg-demo-<uid>), runs TarvelDemo on the table
# CUSTOMER there (created with the sample customers), and stops and removes the
# server when the demonstration ends.
#
#   scripts/demo-server.sh [BUILD_DIR]
#
# While it runs, a second window on the same table shows two users at work:
#   TARVEL_DATA='<the URI it prints>' BUILD_DIR/demo/tarvel/TarvelDemo
set -euo pipefail
build=${1:-build/release}
here=$(cd "$(dirname "$0")" && pwd)
dir=/tmp/kv-pg-demo-$(id -u)
trap 'bash "$here/pg-test-server.sh" stop "$dir"' EXIT
bash "$here/pg-test-server.sh" start "$dir"
export TARVEL_DATA="postgresql:///rstest?host=$dir&user=rs&table=CUSTOMER"
echo "TarvelDemo works on $TARVEL_DATA"
PROGRAM=TarvelDemo bash "$here/run-demo.sh" "$build"
