#!/usr/bin/env bash
# The benchmarks in one command: installs what is missing (LÖVE included), builds in release
# mode into build-bench/ (or BUILD_DIR), and on one virtual display runs
#   - the side-by-side workloads against LÖVE and a bare SDL2 + GL window (bench/games,
#     bench/workloads.cpp), and against another build of the host when BENCH_BASELINE names
#     its build folder (built the same way: cmake -DCMAKE_BUILD_TYPE=Release -DTOLVANE_TESTS=OFF),
#     and
#   - the micro-benchmarks against their bare references (Google Benchmark, bench/*_bench.cpp),
# each repeated, printing the median and the spread [min-max] and the ratios of the medians.
#   bash bench/run.sh                  # everything
#   bash bench/run.sh 3_rectangles     # only the named workloads, no micro-benchmarks
#   BENCH_BASELINE=/tmp/before/build-bench bash bench/run.sh   # with the "before" column
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(bash bench/build.sh | tail -n 1)

export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1
export BUILD_BENCH="$build_dir/bench"
date
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
  set -euo pipefail
  "$BUILD_BENCH/workloads" . "$BUILD_BENCH/bench_host" "$(dirname "$BUILD_BENCH")/tolvane" \
    "$BUILD_BENCH/bare_window" "$@"
  [ $# -eq 0 ] || exit 0
  echo
  bash bench/micro.sh "$BUILD_BENCH"
' bench "$@"
