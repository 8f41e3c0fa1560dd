#!/usr/bin/env bash
# Fails when a source file includes a layer its folder may not include.
# The allowed directions are the table between the markers "layers:begin" and
# "layers:end" in ARCHITECTURE.md: a row per folder, its last column the folders
# (and `Qt`) its files may include. Includes of Qt headers (<Q...>) count as `Qt`.
# tests/, bench/ and fuzz/ may include anything and are not checked.
#   bash scripts/check-layers.sh [REPO]
set -euo pipefail
repo=${1:-$(cd "$(dirname "$0")/.." && pwd)}
table=$(sed -n '/layers:begin/,/layers:end/p' "$repo/ARCHITECTURE.md" | grep '^| `[a-z]*/`' || true)
if [ -z "$table" ]; then
  echo "check-layers: no layer table between layers:begin and layers:end in ARCHITECTURE.md" >&2
  exit 2
fi
declare -A allowed
while IFS= read -r row; do
  folder=$(echo "$row" | cut -d'|' -f2 | tr -d ' `/')
  may=$(echo "$row" | awk -F'|' '{print $(NF-1)}' | tr -d '`,' )
  allowed[$folder]=" $folder $may "
done <<< "$table"

status=0
# Every top-level folder holding C++ sources needs a row (tests, benchmarks and fuzzing excepted).
for dir in "$repo"/*/; do
  name=$(basename "$dir")
  case $name in tests|bench|fuzz|build|docs|examples|scripts) continue ;; esac
  if find "$dir" \( -name '*.cpp' -o -name '*.h' \) -print -quit | grep -q . && [ -z "${allowed[$name]:-}" ]; then
    echo "check-layers: $name/ holds sources but has no row in ARCHITECTURE.md's layer table"
    status=1
  fi
done

for folder in "${!allowed[@]}"; do
  [ -d "$repo/$folder" ] || continue
  while IFS=: read -r file line text; do
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([A-Za-z0-9_]+)/ ]]; then
      target=${BASH_REMATCH[1]}
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<Q ]]; then
      target=Qt
    else
      continue
    fi
    if [[ ${allowed[$folder]} != *" $target "* ]]; then
      echo "check-layers: ${file#"$repo"/}:$line: $folder/ may not include $target (${text#"${text%%[![:space:]]*}"})"
      status=1
    fi
  done < <(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include' "$repo/$folder" || true)
done
[ $status -eq 0 ] && echo "check-layers: every include follows the layer table"
exit $status
