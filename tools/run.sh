#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game in this folder's data/. Arguments go to
# the program (options such as --noreport first).
# Without a display it runs the game on a virtual one long enough to save a screenshot, and says
# where the picture is (TOLVANE_SCREENSHOT names the file; build/no-display.png by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh >/dev/null
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/tolvane "$@"
fi
shot=${TOLVANE_SCREENSHOT:-build/no-display.png}
echo "No display: neither DISPLAY nor WAYLAND_DISPLAY is set, so no window can open here."
echo "Running the game on a virtual display (xvfb-run) just long enough to take a screenshot..."
# A machine without a display usually has no sound card either: OpenAL's null device is quiet.
ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} \
  xvfb-run -a -s "-screen 0 1280x1024x24" build/tolvane "$@" screenshot "$shot" 2>build/no-display.log ||
  { echo "The game failed; its log is $(pwd)/build/no-display.log." >&2; exit 1; }
echo "The game ran; its screenshot is $(pwd)/$shot (log: $(pwd)/build/no-display.log)."
