#!/usr/bin/env bash
# Where the resident memory goes: the start-up and idle-memory workloads run once on each engine
# (this host, LÖVE, the bare window, and the "before" build when BENCH_BASELINE names one), each
# saving its memory map at the moment its workload measures, and one table per moment shows the
# resident kB by kind (the program, anonymous memory, the heap, X's shared images, libraries,
# Mesa's LLVM and driver). The maps are kept in /tmp/tolvane-smaps.
#   bash bench/memory.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(bash bench/build.sh | tail -n 1)

maps=/tmp/tolvane-smaps
rm -rf "$maps"
export ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$build_dir/bench/workloads" . \
  "$build_dir/bench/bench_host" "$build_dir/tolvane" "$build_dir/bench/bare_window" \
  --memory-maps "$maps"
python3 bench/memory_table.py "$maps"
