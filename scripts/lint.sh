#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy over the sources of the libraries and
# programs (tests, benchmarks and fuzzers are left out), in a build tree that
# has been built (clang-tidy reads its compile_commands.json and the headers moc
# generates there). Fails on any finding.
#   bash scripts/lint.sh BUILD_DIR             every source file
#   bash scripts/lint.sh BUILD_DIR --changed   the files changed since the previous tag
#                                              (every file where there is no tag)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: lint.sh BUILD_DIR [--changed]}
[ -f "$build/compile_commands.json" ] || { echo "lint: no $build/compile_commands.json; build that tree first" >&2; exit 2; }
layers='^(recordstore|framework|flow|render|filedata|datacontrols|classmodel|editors|studio|demo)/'
if [ "${2:-}" = --changed ] && base=$(git describe --tags --abbrev=0 2>/dev/null); then
  files=$(git diff --name-only --diff-filter=d "$base" HEAD -- '*.cpp' | grep -E "$layers" | grep -v '/fuzz/' || true)
  echo "lint: the source files changed since $base: $(echo -n "$files" | grep -c . || true)"
else
  files=$(git ls-files '*.cpp' | grep -E "$layers" | grep -v '/fuzz/')
  echo "lint: every source file: $(echo "$files" | wc -l)"
fi
[ -n "$files" ] || exit 0
echo "$files" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2> >(grep -v '^[0-9]* warnings\? generated\.$' >&2)
echo "lint: no findings"
