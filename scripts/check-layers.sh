#!/usr/bin/env bash
# Fails when a source file includes a layer its folder may not include.
# The allowed directions are the table between the markers "layers:begin" and
# "layers:end" in ARCHITECTURE.md: a row per folder, its last column the folders
# (and `Qt`) its files may include. Includes of Qt headers (<Q...>) count as `Qt`.
# tests/, bench/ and fuzz/ may include anything and are not checked.
# Within framework/, one target in tiers, a file of a tier's sub-folder may
# include its own tier and the lower ones (FRAMEWORK_TIERS, bottom first).
# A private header (*_p.h) may be included only from its own top-level folder
# (and from tests/).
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

FRAMEWORK_TIERS=(core graphics stream controls stdctrls app)
declare -A tier_rank
for i in "${!FRAMEWORK_TIERS[@]}"; do tier_rank[${FRAMEWORK_TIERS[$i]}]=$i; done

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
    include=${text#"${text%%[![:space:]]*}"}
    if [[ ${allowed[$folder]} != *" $target "* ]]; then
      echo "check-layers: ${file#"$repo"/}:$line: $folder/ may not include $target ($include)"
      status=1
    fi
    if [[ $text =~ _p\.h\" && $target != "$folder" ]]; then
      echo "check-layers: ${file#"$repo"/}:$line: $folder/ may not include another folder's private header ($include)"
      status=1
    fi
    if [[ $target == framework ]]; then
      own=${file#"$repo"/framework/}
      own=${own%%/*}
      wanted=
      [[ $text =~ \"framework/([A-Za-z0-9_]+)/ ]] && wanted=${BASH_REMATCH[1]}
      if [ -z "$wanted" ] || [ -z "${tier_rank[$wanted]:-}" ]; then
        echo "check-layers: ${file#"$repo"/}:$line: framework headers are included by their tier's sub-folder ($include)"
        status=1
      elif [[ $folder == framework && -n "${tier_rank[$own]:-}" ]] && [ "${tier_rank[$wanted]}" -gt "${tier_rank[$own]}" ]; then
        echo "check-layers: ${file#"$repo"/}:$line: framework/$own/ may not include the higher tier $wanted ($include)"
        status=1
      fi
    fi
  done < <(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include' "$repo/$folder" || true)
done

# The framework's sources live in its tiers' sub-folders.
while IFS= read -r file; do
  sub=${file#"$repo"/framework/}
  sub=${sub%%/*}
  if [[ $file == "$repo/framework/$sub" || -z "${tier_rank[$sub]:-}" ]]; then
    echo "check-layers: ${file#"$repo"/}: framework/ keeps its sources in the sub-folders ${FRAMEWORK_TIERS[*]}"
    status=1
  fi
done < <(find "$repo/framework" \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

# Private headers from another top-level folder: the programs, benchmarks and
# fuzzers count too; only tests/ may reach inside.
for dir in bench fuzz; do
  [ -d "$repo/$dir" ] || continue
  while IFS=: read -r file line text; do
    echo "check-layers: ${file#"$repo"/}:$line: $dir/ may not include another folder's private header (${text#"${text%%[![:space:]]*}"})"
    status=1
  done < <(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*_p\.h"' "$repo/$dir" || true)
done
[ $status -eq 0 ] && echo "check-layers: every include follows the layer table"
exit $status
