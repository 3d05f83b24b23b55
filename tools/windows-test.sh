#!/usr/bin/env bash
# tools/windows-test: the Windows stage. Builds tolvane.exe (tools/windows.sh) and runs games
# through it under wine64 on a virtual display, as a player's Windows would run them: the demo's
# start and clean exit (by itself, and on Escape sent to its window), a picture compared pixel
# for pixel with the Linux build's, a script error and a fault each ending in "Error at ...".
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
# $stage/NAME.log. Exits with its status.
run_exe() {
  local name=$1 status=0
  shift
  timeout 120 "$wine" "$root/build-windows/tolvane.exe" "$@" 2>"$stage/$name.raw" >/dev/null ||
    status=$?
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

if [ $failures -gt 0 ]; then
  echo "windows: $failures checks failed"
  exit 1
fi
echo "windows: every check passed"
