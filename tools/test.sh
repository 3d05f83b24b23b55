#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite on a virtual X display with
# Mesa's software OpenGL and OpenAL Soft's null driver, so no display or sound card is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh "$@"
build_dir=${BUILD_DIR:-build}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export LIBGL_ALWAYS_SOFTWARE=1
cd "$build_dir"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)"
