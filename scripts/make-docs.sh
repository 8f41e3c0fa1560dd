#!/usr/bin/env bash
# make-docs.sh OUT: the API reference (`make docs`). Copies the public headers
# as cmake/Package.cmake installs them (every *.h of the library folders, not
# the record store's src/, tools/ or fuzz/) to OUT/include/KestrovaTarvel, runs
# Doxygen (docs/Doxyfile) over them into OUT/html, and fails when Doxygen warns
# about a header listed in docs/documented-headers.txt (an undocumented class or
# function, a broken comment). Warnings about the other headers are counted.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/docs}")
command -v doxygen > /dev/null || { echo "make-docs: doxygen is missing; run scripts/install-deps.sh" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out/include/KestrovaTarvel"
for folder in recordstore framework flow render filedata datacontrols classmodel editors; do
  (cd "$folder" && find . \( -name src -o -name tools -o -name fuzz \) -prune -o -name '*.h' -print) |
    while read -r h; do
      mkdir -p "$out/include/KestrovaTarvel/$folder/$(dirname "$h")"
      cp "$folder/$h" "$out/include/KestrovaTarvel/$folder/$h"
    done
done
KV_DOCS_OUT=$out KV_DOCS_INPUT=$out/include/KestrovaTarvel doxygen docs/Doxyfile
log=$out/warnings.log
strict=0 other=0
while read -r line; do
  file=${line%%:*}
  rel=${file#"$out/include/KestrovaTarvel/"}
  if grep -qxF "$rel" docs/documented-headers.txt; then
    echo "$line"; strict=$((strict + 1))
  else
    other=$((other + 1))
  fi
done < <(grep -E '^/[^:]+:[0-9]+: ' "$log" || true)
echo "make-docs: $out/html/index.html ($other warnings in headers not yet documented)"
if [ "$strict" -gt 0 ]; then
  echo "make-docs: $strict warnings in documented headers (docs/documented-headers.txt)" >&2
  exit 1
fi
