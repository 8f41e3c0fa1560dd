#!/usr/bin/env bash
# Fails when a C++ source file the repository tracks differs from what
# clang-format makes of it with the checked-in .clang-format. `--fix` formats
# them in place instead.
#   bash scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  echo "$files" | xargs -P "$(nproc)" -n 20 clang-format -i --style=file
  exit 0
fi
if ! echo "$files" | xargs -P "$(nproc)" -n 20 clang-format --dry-run --Werror --style=file; then
  echo "check-format: the files above are not formatted; run: bash scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "check-format: $(echo "$files" | wc -l) files formatted"
