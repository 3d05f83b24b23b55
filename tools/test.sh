#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite on a virtual X display with
# Mesa's software OpenGL and OpenAL Soft's null driver, so no display or sound card is needed.
#
# With no arguments it runs what CI runs, four builds in turn: the whole suite (build/), the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer with leak detection
# (build-asan/), the tests of the threaded parts under ThreadSanitizer (build-tsan/), and the
# Windows stage: tolvane.exe cross-built (build-windows/) and its games run under Wine
# (tools/windows-test.sh).
# BUILD_DIR or CMake arguments run one build only:
#   BUILD_DIR=build bash tools/test.sh                             # the normal build
#   BUILD_DIR=build-asan bash tools/test.sh -DTOLVANE_SANITIZE=ON  # the sanitizer build
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export LIBGL_ALWAYS_SOFTWARE=1

# Every sanitizer report fails the program that made it. The suppression files hold only
# third-party libraries' faults, each explained there.
sanitizers=$PWD/tools/sanitizers
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$sanitizers/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$sanitizers/ubsan.supp}
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1}

# -noreset: by default the X server resets when its last client disconnects, and refuses the
# clients that connect meanwhile; with two tests at a time that refused a test's window now and
# then ("No display to open a window on").
on_display() { xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"; }

# Builds into $1 with the CMake arguments after it, then runs the whole suite there.
suite() {
  local build_dir=$1
  shift
  BUILD_DIR=$build_dir bash tools/build.sh "$@"
  # A test that fails is run once more before the suite counts it as failed: the real-time
  # tests (sound mixed by OpenAL's thread, windows on the shared virtual display) can miss their
  # moment on a machine busy with other work. Every first failure stays in the output.
  (cd "$build_dir" && on_display ctest --output-on-failure --repeat until-pass:2 -j"$(nproc)")
}

# The polling thread, the window's mutex, the reading queue and the joystick list, built with
# ThreadSanitizer: only the two test programs that drive them.
threads() {
  local build_dir=build-tsan
  cmake -S . -B "$build_dir" -DTOLVANE_TSAN=ON -DTOLVANE_BENCHMARKS=OFF >/dev/null
  cmake --build "$build_dir" -j"$(nproc)" --target Plon_foundation_tests Plon_input_tests
  on_display "$build_dir/tests/Plon_foundation_tests" --gtest_filter='Thread.*:Mutex.*'
  on_display "$build_dir/tests/Plon_input_tests" --gtest_filter='InputThreadsTest.*:OsInputTest.*:JoystickTest.*'
  echo "ThreadSanitizer: the threaded parts passed without reports"
}

if [ -n "${BUILD_DIR:-}" ] || [ $# -gt 0 ]; then
  suite "${BUILD_DIR:-build}" "$@"
else
  suite build
  suite build-asan -DTOLVANE_SANITIZE=ON -DTOLVANE_BENCHMARKS=OFF
  threads
  bash tools/windows-test.sh
fi
