#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game in this folder's data/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh >/dev/null
exec build/tolvane "$@"
