#!/usr/bin/env bash
# The benchmarks' build, shared by bench/run.sh and bench/memory.sh: installs what is missing
# (LÖVE included) and builds in release mode into build-bench/ (or BUILD_DIR), whose path it
# prints last.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --bench >&2
build_dir=${BUILD_DIR:-build-bench}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTOLVANE_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)" >/dev/null
echo "$build_dir"
