#!/usr/bin/env bash
# Fuzzing campaigns: builds every fuzz/*_fuzz.cpp as a libFuzzer program (clang, AddressSanitizer
# and UndefinedBehaviorSanitizer) in build-fuzz/ and runs the targets one after another, each
# for SECONDS or 10 million executions, whichever comes first, at the lowest CPU priority.
#
#   bash tools/fuzz.sh [SECONDS] [TARGET...]      (default: 600 seconds, every target)
#
# FUZZ_LANES=N runs N targets at a time, one per core (default 1).
#
# Each target starts from its committed seeds in fuzz/corpus/<target>/ and grows a scratch
# corpus in $FUZZ_WORK/<target>/ (default /tmp/tolvane-fuzz), with the dictionary
# fuzz/dict/<target>.dict where there is one. An input that takes over 2 s, or a process
# that grows past 512 MB, is a finding as much as a crash or a leak: each leaves its input there
# as crash-*, leak-*, timeout-* or oom-*. A single allocation may be larger (up to 2 GB): a sound's
# samples are reserved from its header's count and cost only what is decoded into them. Copy a fixed finding into the seed corpus so that the
# test suite replays it. The last line per target in $FUZZ_WORK/summary.txt gives its
# executions, executions per second and new findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
work=${FUZZ_WORK:-/tmp/tolvane-fuzz}
runs=${FUZZ_RUNS:-10000000}

bash tools/setup.sh
CC=clang CXX=clang++ BUILD_DIR=build-fuzz bash tools/build.sh -DTOLVANE_FUZZ=ON -DTOLVANE_SANITIZE=ON

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

mkdir -p "$work"
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
# A leak in the code under test is a finding; the fuzzer's own detector checks each new input.
# Third-party libraries' own leaks are listed, each explained, in the suppressions file.
# ASan's quarantine of freed memory (256 MB by default) would count against the process's 512 MB:
# the mark-up target filled it within seconds. 64 MB still keeps each input's frees poisoned.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=64}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/sanitizers/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
lanes=${FUZZ_LANES:-1}

# Runs one target and appends its line to the summary; fails when the fuzzer stopped on a finding.
run_target() {
  local target=$1
  mkdir -p "$work/$target"
  local log="$work/$target.log"
  echo "fuzz: $target for ${seconds}s or $runs runs (log $log)"
  local dictionary=()
  [ -f "fuzz/dict/$target.dict" ] && dictionary=(-dict="fuzz/dict/$target.dict")
  local result=0
  nice -n 19 "build-fuzz/fuzz/$target" -max_total_time="$seconds" -runs="$runs" \
    -rss_limit_mb=512 -malloc_limit_mb=2048 -timeout=2 "${dictionary[@]}" \
    -print_final_stats=1 -artifact_prefix="$work/$target/" \
    "$work/$target" "fuzz/corpus/$target" >"$log" 2>&1 || result=$?
  local executions elapsed per_second corpus findings
  executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  elapsed=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' || echo "?")
  per_second=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  corpus=$(find "$work/$target" -maxdepth 1 -type f ! -name 'crash-*' ! -name 'leak-*' \
           ! -name 'timeout-*' ! -name 'oom-*' | wc -l)
  findings=$(find "$work/$target" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  local line="$(date +%F\ %T) $target: exit $result, $executions executions in ${elapsed}s"
  line+=" ($per_second/s), corpus $corpus, $findings findings"
  echo "fuzz: $line"
  echo "$line" >>"$work/summary.txt"
  [ "$result" -eq 0 ] || touch "$failed"
}

failed="$work/.failed-$$"
rm -f "$failed"
for target in "${targets[@]}"; do
  run_target "$target" &
  while [ "$(jobs -rp | wc -l)" -ge "$lanes" ]; do wait -n || true; done
done
wait
if [ -e "$failed" ]; then rm -f "$failed"; exit 1; fi
