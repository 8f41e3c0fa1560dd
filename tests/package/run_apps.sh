#!/usr/bin/env bash
# run_apps.sh PREFIX APPS_SOURCE WORK CXX_COMPILER
# Builds the example applications of docs/GUIDE.md against the package installed
# under PREFIX, runs each offscreen in a folder of its own under WORK and checks
# what its window showed. With RS_PG_SOCKET_DIR set, the data form runs on a
# table of that server too.
set -euo pipefail
prefix=$1 apps=$2 work=$3 cxx=$4
export QT_QPA_PLATFORM=offscreen
# Warnings stop the build: the examples are what users copy.
cmake -S "$apps" -B "$work/apps" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} > "$work/apps-configure.log" 2>&1 \
  || { cat "$work/apps-configure.log"; exit 1; }
cmake --build "$work/apps" -j 2 > "$work/apps-build.log" 2>&1 || { cat "$work/apps-build.log"; exit 1; }

failed=0
# run NAME DIR ARGS...: runs the application in DIR; its output is in $out.
run() {
  local name=$1 dir=$2; shift 2
  mkdir -p "$dir"
  if ! out=$(cd "$dir" && "$work/apps/$name" "$@" 2>&1); then
    echo "FAIL: $name $* exited with an error:"; echo "$out"; failed=1; out=""
  fi
}
# expect LINE...: each line is in the last output.
expect() {
  local line
  for line in "$@"; do
    grep -qxF -- "$line" <<<"$out" || { echo "FAIL: missing line: $line"; echo "--- output:"; echo "$out"; failed=1; }
  done
}

run flow_window "$work/run/flow" --check
expect "painted: yes" "outcome: status declined, closed True" "last error of Charge: Card declined"

# The headless run prints what the guide shows (expected.txt); the error box goes to stderr.
mkdir -p "$work/run/headless"
if ! (cd "$work/run/headless" && "$work/apps/headless_flow" > stdout.txt 2> stderr.txt); then
  echo "FAIL: headless_flow exited with an error"; cat "$work/run/headless/stderr.txt"; failed=1
fi
diff -u "$apps/headless_flow/expected.txt" "$work/run/headless/stdout.txt" || { echo "FAIL: headless_flow's output"; failed=1; }
grep -qxF "error: Printer offline" "$work/run/headless/stderr.txt" || { echo "FAIL: no error box on stderr"; failed=1; }
printf 'object FlowWindow: TFlowWindow\n  Width = \n' > "$work/run/headless/broken.dfm"
if out=$(cd "$work/run/headless" && "$work/apps/headless_flow" --form broken.dfm 2>&1); then
  echo "FAIL: headless_flow read a broken form"; failed=1
elif [ $? -ne 2 ] || ! grep -q "broken.dfm: Line " <<<"$out"; then
  echo "FAIL: headless_flow on a broken form:"; echo "$out"; failed=1
fi

# First run: the data file is created from the schema; the second finds the first order.
run data_form "$work/run/data" --check
expect "painted: yes" "posted: yes, records: 1" "state: Browse" "edits: 1001 | Ada | Lamp" \
       "grid row 0: 1001 | Ada | Lamp | " "current customer: Ada"
[ -f "$work/run/data/orders.XDB" ] || { echo "FAIL: data_form created no orders.XDB"; failed=1; }
run data_form "$work/run/data" --check
expect "posted: yes, records: 2" "edits: 1002 | Ada | Lamp"
if [ -n "${RS_PG_SOCKET_DIR:-}" ]; then
  table="APPS_ORDERS_$$_$(date +%s%N)"
  run data_form "$work/run/server" --check --data "postgresql:///rstest?host=$RS_PG_SOCKET_DIR&user=rs&table=$table"
  expect "painted: yes" "posted: yes, records: 1" "edits: 1001 | Ada | Lamp"
  [ ! -e "$work/run/server/orders.XDB" ] || { echo "FAIL: the server run made a data file"; failed=1; }
fi

run designed_form "$work/run/designed" --check
expect "painted: yes" "caption: Order desk" "result: Order 2 for Ada"
cp "$apps/designed_form/OrderForm.dfm" "$work/run/designed/copy.dfm"
sed -i "s/Caption = 'Order desk'/Caption = 'Order desk (file)'/" "$work/run/designed/copy.dfm"
run designed_form "$work/run/designed" --check --form copy.dfm
expect "caption: Order desk (file)" "result: Order 2 for Ada"
# The way the guide describes it: the studio saves the form (here: a copy of the
# example as a studio document, read and written back by the installed studio),
# then its first line names the program's class and its events name handlers.
if [ -x "$prefix/bin/KestrovaStudio" ]; then
  sed -e 's/^object OrderForm: TOrderForm/object OrderForm: TStudioForm/' -e '/OnClick = Button1Click/d' \
      -e '/OnFocus = TakeOrderFocus/d' "$apps/designed_form/OrderForm.dfm" > "$work/run/designed/studio.dfm"
  if "$prefix/bin/KestrovaStudio" --print "$work/run/designed/studio.dfm" > "$work/run/designed/saved.dfm" 2> /dev/null; then
    sed -i -e 's/^object OrderForm: TStudioForm/object OrderForm: TOrderForm/' \
        -e "/Caption = 'Take order'/a\\    OnClick = Button1Click" \
        -e '/object TakeOrder: TWorkFlowOBJ/a\      OnFocus = TakeOrderFocus' "$work/run/designed/saved.dfm"
    run designed_form "$work/run/designed" --check --form saved.dfm
    expect "painted: yes" "caption: Order desk" "result: Order 2 for Ada"
  else
    echo "FAIL: the installed studio did not read the example as a studio document"; failed=1
  fi
fi
# A handler the form does not declare is refused, and the form is not shown.
sed 's/OnClick = Button1Click/OnClick = Reset/' "$apps/designed_form/OrderForm.dfm" > "$work/run/designed/undeclared.dfm"
out=$(cd "$work/run/designed" && "$work/apps/designed_form" --check --form undeclared.dfm 2>&1) && status=0 || status=$?
if [ "$status" -ne 2 ] || ! grep -qF "Handler 'Reset' for 'OnClick' not found in TOrderForm" <<<"$out"; then
  echo "FAIL: designed_form bound OnClick to a method that is not a handler (exit $status):"; echo "$out"; failed=1
fi

run class_diagram "$work/run/class" --check
expect "painted: yes, stored: yes" "classes: 汽車 (CAR), 概念車 (概念車) inherits 汽車" "左前輪 = 米其林" "導航衛星數量 = 12" \
       "車號 = *"

exit $failed
