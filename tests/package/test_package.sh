#!/usr/bin/env bash
# test_package.sh BUILD_DIR CONSUMER_SOURCE APPS_SOURCE CXX_COMPILER
# `cmake --install` into a temporary prefix, then the consumer project finds the
# package there (find_package(KestrovaTarvel)), builds and runs, and so do the
# example applications (run_apps.sh).
set -euo pipefail
build=$1 consumer=$2 apps=$3 cxx=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
for f in lib/cmake/KestrovaTarvel/KestrovaTarvelConfig.cmake include/KestrovaTarvel/framework/app/Forms.h \
         include/KestrovaTarvel/recordstore/IFileDataSet.h lib/libflow.a lib/librender.a; do
  [ -e "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
if [ -e "$work/prefix/include/KestrovaTarvel/recordstore/src" ]; then
  echo "the record store's private headers were installed"; exit 1
fi
# Private headers (*_p.h) stay behind, and no installed header needs one.
private=$(cd "$work/prefix/include" && find . -name '*_p.h' | sort)
[ -z "$private" ] || { echo "private headers were installed:"; echo "$private"; exit 1; }
if grep -rn --include='*.h' -E '#[[:space:]]*include[[:space:]]*"[^"]*_p\.h"' "$work/prefix/include"; then
  echo "an installed header includes a private one"; exit 1
fi
cmake -S "$consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} > "$work/configure.log" \
  || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/consumer" > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
(cd "$work" && "$work/consumer/consumer")
bash "$(dirname "$0")/run_apps.sh" "$work/prefix" "$apps" "$work" "$cxx"
