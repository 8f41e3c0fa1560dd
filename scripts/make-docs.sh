#!/usr/bin/env bash
# make-docs.sh OUT: the API reference (`make docs`). Copies the public headers
# as cmake/Package.cmake installs them (every *.h of the library folders, not
# the private *_p.h, nor the record store's src/, tools/ or fuzz/) to
# OUT/include/KestrovaTarvel, runs
# Doxygen (docs/Doxyfile) over them into OUT/html, and fails when Doxygen warns
# about any of them (an undocumented class or function, a broken comment).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/docs}")
command -v doxygen > /dev/null || { echo "make-docs: doxygen is missing; run scripts/install-deps.sh" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out/include/KestrovaTarvel"
for folder in recordstore framework flow render filedata datacontrols classmodel editors; do
  (cd "$folder" && find . \( -name src -o -name tools -o -name fuzz \) -prune -o -name '*.h' ! -name '*_p.h' -print) |
    while read -r h; do
      mkdir -p "$out/include/KestrovaTarvel/$folder/$(dirname "$h")"
      cp "$folder/$h" "$out/include/KestrovaTarvel/$folder/$h"
    done
done
KV_DOCS_OUT=$out KV_DOCS_INPUT=$out/include/KestrovaTarvel doxygen docs/Doxyfile
log=$out/warnings.log
warnings=$(grep -E '^/[^:]+:[0-9]+: ' "$log" | sed "s#^$out/include/KestrovaTarvel/##" | sort -u || true)
if [ -n "$warnings" ]; then
  echo "$warnings"
  echo "make-docs: $(wc -l <<<"$warnings") warnings about the public headers: every class and function needs a comment" >&2
  exit 1
fi
echo "make-docs: $out/html/index.html"
