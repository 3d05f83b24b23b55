#!/usr/bin/env bash
# tools/windows-test: the Windows stage. Builds tolvane.exe (tools/windows.sh) and runs games
# through it under wine64 on a virtual display, as a player's Windows would run them: the demo's
# start and clean exit (by itself, and on Escape sent to its window), a picture and the demo's
# replay of a Linux recording compared pixel for pixel with the Linux build's, a script error and
# a fault each ending in "Error at ..." (the fault's trace symbolised by mingw's tools),
# keys and clicks in slow frames keeping their timing, F12's reload, sounds on OpenAL Soft's null
# device, a fault's dump in the temporary folder with the reporter's six arguments, and a game
# packaged for Windows by the Linux host and by the Windows host, run from its zip.
#   bash tools/windows-test.sh
# Prints one line per check and exits non-zero when one failed; the games' logs are kept in
# build-windows/stage/.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
root=$PWD
wine=/usr/lib/wine/wine64
stage=$root/build-windows/stage

# Runs tolvane.exe with the arguments given; its standard error (without Wine's "\r") goes to
# $stage/NAME.log, its standard output to $stage/NAME.out. Exits with its status.
# EXE runs another program than the build's, RUN_IN from another folder than the sources'.
run_exe() {
  local name=$1 status=0
  shift
  (cd "${RUN_IN:-$root}" && timeout 120 "$wine" "${EXE:-$root/build-windows/tolvane.exe}" "$@") \
    2>"$stage/$name.raw" >"$stage/$name.out" || status=$?
  tr -d '\r' <"$stage/$name.raw" >"$stage/$name.log"
  return $status
}

# Runs the demo and sends Escape to its window once it shows; 90 when no window came.
escape_demo() {
  run_exe escape &
  local pid=$! window=""
  for _ in $(seq 1 150); do
    window=$(xdotool search --name 'Tol Vane' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { kill "$pid"; return 90; }
  sleep 1  # the first frames
  xdotool windowfocus --sync "$window" key Escape
  wait "$pid"
}

# Runs a game (tolvane.exe with the arguments after "--") that prints "ready" once it wants
# input, then focuses its window and runs the xdotool arguments GESTURE (WINDOW standing for the
# window) while the game goes on; its status once it ends. 90 when it was not ready in 30 s.
play_game() {
  local name=$1 gesture=$2
  shift 3
  run_exe "$name" "$@" &
  local pid=$! window=""
  for _ in $(seq 1 150); do
    grep -q ready "$stage/$name.raw" 2>/dev/null && break
    sleep 0.2
  done
  window=$(xdotool search --name 'Tol Vane' 2>/dev/null | head -n 1) || true
  if [ -z "$window" ] || ! grep -q ready "$stage/$name.raw"; then
    kill "$pid"
    return 90
  fi
  xdotool windowfocus --sync "$window"
  # shellcheck disable=SC2086  # the gesture is a list of xdotool's arguments
  xdotool ${gesture//WINDOW/$window}
  wait "$pid"
}

# On the virtual display, this script runs one of the functions above (xvfb-run goes through
# sh, which would drop exported functions).
if [ "${1:-}" = --run ]; then
  shift
  "$@"
  exit
fi
on_display() { xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"; }
# One of this script's functions on the virtual display.
on_display_run() { on_display bash "$root/tools/windows-test.sh" --run "$@"; }

prefix=$(bash tools/windows.sh | tail -n 1)
cache=$(dirname "$prefix")
# The Linux build draws the picture the Windows one must match.
cmake -S . -B build >/dev/null
nice -n 19 cmake --build build -j2 --target tolvane >/dev/null

# A Wine prefix of the stage's own, kept beside the libraries. Windows are not managed by a
# window manager there (there is none on the virtual display, and Wine would wait 2 s for one at
# every window's end), and the wineserver stays up for the whole stage (each start costs ~4 s).
export WINEPREFIX=$cache/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export ALSOFT_DRIVERS=null
if [ ! -f "$WINEPREFIX/.ready" ]; then
  nice -n 19 "$wine" wineboot -i >/dev/null 2>&1
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  touch "$WINEPREFIX/.ready"
fi
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT

rm -rf "$stage"
mkdir -p "$stage"
failures=0
check() {
  if [ "$2" = ok ]; then echo "windows: PASS $1"; else
    echo "windows: FAIL $1: $2"
    failures=$((failures + 1))
  fi
}
# A game of one wrap.lua with the host's font: the calls every game answers, and after them the
# game's own UI_Loop and render from standard input.
make_game() {
  mkdir -p "$stage/$1/data"
  {
    printf '%s\n' 'function generic_wrap(f, ...) return f(...) end' 'function wrap_init() end' \
      'function gcstep() end' 'function UI_Key() end' \
      'function fuckshit() return "" end' 'function de_fuckshit() end' 'local frames = 0'
    cat
  } >"$stage/$1/data/wrap.lua"
  cp Chunkfive.otf "$stage/$1/"
}
# The last "Error at" line of a log.
last_error() { grep -o 'Error at .*' "$1" | tail -n 1; }
# What the game printed, line by line, without the log's prefix, its fields joined by spaces.
printed() { sed -n 's/^\[[^]]*\] //p' "$1" | tr '\t' ' '; }

# ---------------------------------------------------------------------------------------------
# The unit tests that need nothing of the Linux tests' support (which runs the Linux host and
# calls POSIX and X11) pass under Wine: the library's logic, text, frames and widgets, input, the
# gl binding, the host's parsers.

# Death tests are left out: GoogleTest's Windows build matches a dying test's output with its
# simple regular expressions, which lack the classes ([0-9]) the tests' patterns use, and the
# tests expect the exit statuses POSIX reports (exit(-1) is 255 there, -1 on Windows).
for program in "$root"/build-windows/*_tests.exe; do
  name=$(basename "$program" .exe)
  EXE=$program on_display_run run_exe "$name" --gtest_filter=-*DeathTest* && status=0 ||
    status=$?
  passed=$(tr -d '\r' <"$stage/$name.out" | sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p')
  if [ $status -ne 0 ] || [ -z "$passed" ]; then
    check "the unit tests of $name pass" "exit status $status: $(tr -d '\r' <"$stage/$name.out" |
      grep -F '[  FAILED  ]' | head -n 5 | tr '\n' ' ') ($stage/$name.out)"
  else
    check "the unit tests of $name pass ($passed)" ok
  fi
done

# ---------------------------------------------------------------------------------------------
# The demo starts, draws 90 frames, saves a screenshot and ends by itself with status 0.

on_display_run run_exe demo screenshot "$stage/demo.png" && status=0 || status=$?
if [ $status -ne 0 ]; then
  check "the demo ends by itself" "exit status $status (log: $stage/demo.log)"
elif ! grep -q "demo: started" "$stage/demo.log" || ! grep -q "exiting" "$stage/demo.log"; then
  check "the demo ends by itself" "no start or exit in $stage/demo.log"
elif [ ! -s "$stage/demo.png" ]; then
  check "the demo ends by itself" "no screenshot"
else
  check "the demo ends by itself" ok
fi

# ---------------------------------------------------------------------------------------------
# The demo ends with status 0 on Escape sent to its window.

on_display_run escape_demo && status=0 || status=$?
if [ $status -eq 90 ]; then
  check "Escape ends the demo" "no window named Tol Vane"
elif [ $status -ne 0 ] || ! grep -q "exiting" "$stage/escape.log"; then
  check "Escape ends the demo" "exit status $status (log: $stage/escape.log)"
else
  check "Escape ends the demo" ok
fi

# ---------------------------------------------------------------------------------------------
# A still picture, drawn by the Linux build and by the Windows one, matches pixel for pixel.

make_game picture <<'EOF'
function UI_Loop(ms)
  frames = frames + 1
  if frames == 5 then print("picture", ScreenshotTo("picture.png")) TriggerExit() end
end
function render()
  gl.ClearColor(0.1, 0.2, 0.3, 1) gl.Clear("COLOR_BUFFER_BIT")
  gl.Color(1, 0.5, 0, 1)
  gl.Begin("TRIANGLES") gl.Vertex(100, 100) gl.Vertex(700, 150) gl.Vertex(300, 600) gl.End()
  gl.Enable("BLEND") gl.BlendFunc("SRC_ALPHA", "ONE_MINUS_SRC_ALPHA")
  gl.Color(0.2, 0.9, 0.4, 0.5)
  gl.Begin("QUADS") gl.Vertex(250, 200) gl.Vertex(900, 200) gl.Vertex(900, 700) gl.Vertex(250, 700)
  gl.End()
  return false
end
EOF
(cd "$stage/picture" && on_display "$root/build/tolvane" --noreport 2>"$stage/picture-linux.log" &&
  mv picture.png "$stage/picture-linux.png") || true
on_display_run run_exe picture --game="$stage/picture" --noreport || true
mv "$stage/picture/picture.png" "$stage/picture-windows.png" 2>/dev/null || true
difference=$(python3 tools/png_pixels.py "$stage/picture-linux.png" "$stage/picture-windows.png" \
  2>&1) && check "the picture matches the Linux build's" ok ||
  check "the picture matches the Linux build's" "$difference"

# ---------------------------------------------------------------------------------------------
# The demo, replayed under Wine from a recording the Linux build made, draws the Linux build's
# picture pixel for pixel (at frame 80, the recorded milliseconds moving everything on it).

rm -f "$stage"/demo-*-80.png
on_display "$root/build/tolvane" --noreport --record="$stage/demo.rec" screenshot \
  "$stage/demo-recorded.png" 2>"$stage/demo-record.log" &&
  on_display "$root/build/tolvane" --noreport --replay="$stage/demo.rec" --replay-exit \
    --screenshot-at=80:"$stage/demo-linux-80.png" 2>"$stage/demo-replay-linux.log" || true
on_display_run run_exe demo-replay --noreport --replay="$stage/demo.rec" --replay-exit \
  --screenshot-at=80:"$stage/demo-windows-80.png" || true
difference=$(python3 tools/png_pixels.py "$stage/demo-linux-80.png" "$stage/demo-windows-80.png" \
  2>&1) && check "the demo's replay matches the Linux build's" ok ||
  check "the demo's replay matches the Linux build's" "$difference"

# ---------------------------------------------------------------------------------------------
# A script error, and a fault (a write through a null pointer from the FFI), end the game with
# status 1 and an "Error at" line: the script's, and the exception filter's check.

make_game script_error <<'EOF'
function UI_Loop(ms)
  frames = frames + 1
  if frames == 3 then error("the third frame fails") end
end
function render() return false end
EOF
make_game fault <<'EOF'
function UI_Loop(ms)
  frames = frames + 1
  if frames == 3 then require("ffi").cast("int*", 0)[0] = 1 end
end
function render() return false end
EOF
for game in script_error fault; do
  on_display_run run_exe $game --game="$stage/$game" --noreport && status=0 || status=$?
  case $game in
    script_error) want="Error at vesk/script.cpp:" detail="the third frame fails" ;;
    fault)
      want="Error at vesk/os.cpp:208 - 0"
      detail="EXCEPTION_ACCESS_VIOLATION (writing address 0x0) on the main thread"
      ;;
  esac
  if [ $status -ne 1 ]; then
    check "$game ends the game" "exit status $status (log: $stage/$game.log)"
  elif [[ "$(last_error "$stage/$game.log")" != "$want"* ]] ||
    ! grep -qF "$detail" "$stage/$game.log"; then
    check "$game ends the game" "no \"$want\" and \"$detail\" in $stage/$game.log"
  else
    check "$game ends the game" ok
  fi
done

# With --addr2line, the fault's trace is symbolised by mingw's addr2line and c++filt built for
# Windows (tools/windows.sh), found on the PATH as a player's would be: file and line of the
# host's own functions out to HostMain, demangled.
tools_path="Z:${prefix//\//\\}\\tools"
WINEPATH=$tools_path on_display_run run_exe symbolised --game="$stage/fault" --noreport \
  --addr2line && status=0 || status=$?
trace=$(sed -n '/End of stack/,$p' "$stage/symbolised.log")
if [ $status -ne 1 ]; then
  check "the fault's trace names file and line" "exit status $status ($stage/symbolised.log)"
elif grep -q "Couldn't call" <<<"$trace" ||
  ! grep -qE '/vesk/host/core\.cpp:[0-9]+.* - HostMain\(' <<<"$trace" ||
  ! grep -qE '/vesk/script/[a-z_]+\.cpp:[0-9]+.* - [A-Za-z:]+\(' <<<"$trace"; then
  check "the fault's trace names file and line" "no symbolised trace in $stage/symbolised.log"
else
  check "the fault's trace names file and line" ok
fi

# ---------------------------------------------------------------------------------------------
# Keys and clicks, pressed while every frame takes 1.5 s, reach the game as at full speed: each
# reading carries the time of its window message, not the time the frame read it. Taps 300 ms
# apart are two presses, a hold of 500 ms repeats once, taps 100 ms apart make a double press.

make_game keys <<'EOF'
local ffi = require("ffi")
ffi.cdef("void Sleep(unsigned int ms)")
local done
function UI_Key(name, char, kind)
  if name ~= "" then print("key", name, kind) end
  if name == "e" and kind == "release" then done = frames end
end
function UI_Loop(ms)
  frames = frames + 1
  if frames == 3 then print("ready") end
  if frames > 3 then ffi.C.Sleep(1500) end
  if done and frames > done then TriggerExit() end
  if frames > 60 then print("timed out") TriggerExit() end
end
function render() return false end
EOF
gesture="key b sleep 0.3 key b sleep 0.4 keydown c sleep 0.5 keyup c sleep 0.4 key d sleep 0.1"
gesture+=" key d sleep 0.3 mousemove --window WINDOW 300 200 click 1 sleep 0.3 key e"
on_display_run play_game keys "$gesture" -- --game="$stage/keys" --noreport && status=0 ||
  status=$?
keys=$(printed "$stage/keys.log" | sed -n 's/^key //p' | tr '\n' ',')
want="b press,b release,b press,b release,c press,c press_repeat,c release,d press,d release,"
want+="d press_double,d release,mouse_left press,mouse_left release,e press,e release,"
if [ $status -ne 0 ]; then
  check "keys and clicks keep their timing in slow frames" "exit status $status ($stage/keys.log)"
elif [ "$keys" != "$want" ]; then
  check "keys and clicks keep their timing in slow frames" "got $keys"
else
  check "keys and clicks keep their timing in slow frames" ok
fi

# ---------------------------------------------------------------------------------------------
# F12 reloads the scripts: the state string goes from the old scripts to the new.

make_game reload <<'EOF'
print("scripts loaded")
function fuckshit() return "kept " .. frames end
function de_fuckshit(state) print("handed over", state) handed = true end
function UI_Loop(ms)
  frames = frames + 1
  if frames == 3 then print("ready") end
  if handed then TriggerExit() end
  if frames > 600 then print("timed out") TriggerExit() end
end
function render() return false end
EOF
on_display_run play_game reload "key F12" -- --game="$stage/reload" --noreport && status=0 ||
  status=$?
if [ $status -ne 0 ]; then
  check "F12 reloads the scripts" "exit status $status ($stage/reload.log)"
elif [ "$(printed "$stage/reload.log" | grep -c '^scripts loaded$')" != 2 ] ||
  ! printed "$stage/reload.log" | grep -q '^handed over kept [0-9]*$'; then
  check "F12 reloads the scripts" "no second load with the state in $stage/reload.log"
else
  check "F12 reloads the scripts" ok
fi

# ---------------------------------------------------------------------------------------------
# Sounds play through OpenAL Soft's null device: a sound once, and a loop until stopped.

make_game sound <<'EOF'
local loop
function UI_Loop(ms)
  frames = frames + 1
  if frames == 2 then PlaySound_Core("blip", 1) loop = ControlSound_Core("blip", 0.5, true) end
  if frames == 30 then loop:Stop() print("sounds played") TriggerExit() end
end
function render() return false end
EOF
cp data/demo/blip.wav "$stage/sound/data/blip.wav"
on_display_run run_exe sound --game="$stage/sound" --noreport && status=0 || status=$?
if [ $status -ne 0 ] || ! printed "$stage/sound.log" | grep -q '^sounds played$'; then
  check "sounds play on the null device" "exit status $status ($stage/sound.log)"
elif ! grep -q 'Sound output device "' "$stage/sound.log" ||
  grep -q "Cannot find sound effect" "$stage/sound.log"; then
  check "sounds play on the null device" "no sound device in $stage/sound.log"
else
  check "sounds play on the null device" ok
fi

# ---------------------------------------------------------------------------------------------
# A fault writes the dump to the temporary folder (a dnd*.tmp file) and starts the game's
# data/reporter (data/reporter.exe) with its six arguments: the game, the dump, the build, the
# file and line of the check, the executable's size.

make_game reporter <<'EOF'
function UI_Loop(ms)
  frames = frames + 1
  if frames == 3 then require("ffi").cast("int*", 0)[0] = 1 end
end
function render() return false end
EOF
x86_64-w64-mingw32-gcc -O1 -o "$stage/reporter/data/reporter.exe" -x c - <<'EOF'
#include <stdio.h>
int main(int argc, char** argv) {
  FILE* f = fopen("reporter-arguments.txt", "w");
  for (int i = 1; i < argc; ++i) fprintf(f, "%s\n", argv[i]);
  return fclose(f) != 0;
}
EOF
on_display_run run_exe reporter --game="$stage/reporter" && status=0 || status=$?
for _ in $(seq 1 50); do [ -s "$stage/reporter/reporter-arguments.txt" ] && break; sleep 0.2; done
dump=$(sed -n 's/.*Wrote debug dump to \(.*\)$/\1/p' "$stage/reporter.log" | tail -n 1)
dump_file=""
[ -z "$dump" ] || dump_file=$("$wine" winepath -u "$dump" 2>/dev/null | tr -d '\r') || true
size=$(stat -c %s "$root/build-windows/tolvane.exe")
want=$(printf '%s\n' tol_vane "$dump" tol_vane-1.1-cygwin vesk/os.cpp 208 "$size")
got=$(tr -d '\r' <"$stage/reporter/reporter-arguments.txt" 2>/dev/null) || true
if [ $status -ne 1 ]; then
  check "a fault writes the dump and starts the reporter" "exit status $status ($stage/reporter.log)"
elif [[ "$(basename "${dump//\\//}")" != dnd*.tmp ]] || [ ! -f "$dump_file" ] ||
  ! grep -q "Error at vesk/os.cpp:208" "$dump_file"; then
  check "a fault writes the dump and starts the reporter" "no dump \"$dump\" with the error"
elif [ "$got" != "$want" ]; then
  check "a fault writes the dump and starts the reporter" "the reporter got: ${got//$'\n'/|}"
else
  check "a fault writes the dump and starts the reporter" ok
fi

# ---------------------------------------------------------------------------------------------
# A game packaged for Windows, by the Linux host (--package --platform=windows) and by the
# Windows host itself (--package), unzips and runs under Wine, started from another folder: the
# program under the game's name finds its DLLs, the standard library and the game beside it.

make_game packaged <<'EOF'
local clock = require("tolvane.clock")
function UI_Loop(ms)
  frames = frames + 1
  if frames == 5 then print("the packaged game runs", type(clock)) TriggerExit() end
end
function render() return false end
EOF
for packager in linux windows; do
  packages=$stage/packages-$packager unzipped=$stage/unzipped-$packager
  rm -rf "$packages" "$unzipped"
  if [ $packager = linux ]; then
    "$root/build/tolvane" --game="$stage/packaged" --package="$packages/Packaged" \
      --platform=windows >"$stage/package-linux.log" 2>&1 && status=0 || status=$?
  else
    on_display_run run_exe package-windows --game="$stage/packaged" \
      --package="$packages/Packaged" && status=0 || status=$?
  fi
  if [ $status -eq 0 ]; then
    python3 -m zipfile -e "$packages/Packaged.zip" "$unzipped"
    RUN_IN=$stage EXE=$unzipped/Packaged/tol-vane.exe \
      on_display_run run_exe packaged-run-$packager --noreport && status=0 || status=$?
  fi
  name="a Windows package made by the $packager host runs from its zip"
  if [ ! -f "$packages/Packaged.zip" ]; then
    check "$name" "no package ($stage/package-$packager.log)"
  elif [ $status -ne 0 ] ||
    ! printed "$stage/packaged-run-$packager.log" | grep -q '^the packaged game runs table$'; then
    check "$name" "exit status $status ($stage/packaged-run-$packager.log)"
  else
    check "$name" ok
  fi
done

if [ $failures -gt 0 ]; then
  echo "windows: $failures checks failed"
  exit 1
fi
echo "windows: every check passed"
