#!/usr/bin/env bash
# The benchmarks in one command: installs what is missing (LÖVE included), builds in release
# mode into build-bench/ (or BUILD_DIR), and on one virtual display runs
#   - the side-by-side workloads against LÖVE (bench/games, bench/workloads.cpp), and
#   - the micro-benchmarks against their bare references (Google Benchmark, bench/*_bench.cpp),
# each repeated, printing minimum / median / maximum and the ratio of the medians.
#   bash bench/run.sh                  # everything
#   bash bench/run.sh 3_rectangles     # only the named workloads, no micro-benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --bench
build_dir=${BUILD_DIR:-build-bench}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTOLVANE_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)" >/dev/null

export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1
export BUILD_BENCH="$build_dir/bench"
date
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
  set -euo pipefail
  "$BUILD_BENCH/workloads" . "$BUILD_BENCH/bench_host" "$(dirname "$BUILD_BENCH")/tolvane" "$@"
  [ $# -eq 0 ] || exit 0
  echo
  bash bench/micro.sh "$BUILD_BENCH"
' bench "$@"
