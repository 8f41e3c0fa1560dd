#!/usr/bin/env bash
# The README's set-up commands: installs what is missing on a fresh Debian 12
# machine (make and cmake included), then runs the make target given.
#   bash scripts/setup.sh demo    build and run the demonstration
#   bash scripts/setup.sh test    build with the sanitizers and run every test
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-test}
bash scripts/install-deps.sh
exec make "$target"
