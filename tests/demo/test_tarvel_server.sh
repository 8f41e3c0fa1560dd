#!/usr/bin/env bash
# TarvelDemo on a table of the test server (RS_PG_SOCKET_DIR): the first run
# creates the table with the 25 sample customers and shows them; a second run
# shows the same table and adds nothing.
set -euo pipefail
program=${1:?usage: $0 TARVEL_DEMO OUTPUT_DIR}
out=${2:?usage: $0 TARVEL_DEMO OUTPUT_DIR}
: "${RS_PG_SOCKET_DIR:?the test server is not running (run through ctest)}"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
table="demo_$$_$(date +%s%N)"
uri="postgresql:///rstest?host=$RS_PG_SOCKET_DIR&user=rs&table=$table"
cd "$work"
for run in 1 2; do
  QT_QPA_PLATFORM=offscreen "$program" --data "$uri" --screenshot "$out/tarvel-server-$run.png" \
    --state "$work/state" >/dev/null
  for line in State=Browse RecNo=1 RecordCount=25 CustNo=C0001 EdName=陳怡君; do
    grep -qx "$line" "$work/state" || { echo "run $run: no \"$line\" in the state:"; cat "$work/state"; exit 1; }
  done
done
count=$(psql -h "$RS_PG_SOCKET_DIR" -U rs -d rstest -Atc "SELECT count(*) FROM \"$table\"")
[ "$count" = 25 ] || { echo "the table holds $count records, not 25"; exit 1; }
echo "ok: $uri"
