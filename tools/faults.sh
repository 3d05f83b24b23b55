#!/usr/bin/env bash
# Manual fault checks (not part of CI): faults of a player's machine that the test suite can only
# imitate. Needs root, for mount, and installs openbox, a window manager, for a real minimise.
#   1. The game directory on a read-only filesystem: the demo's screenshot fails and it goes on.
#   2. The config home on that read-only filesystem: S (screenshot into the config directory)
#      fails, F12 reloads, Escape quits normally.
#   3. A full disk (a 64 KB tmpfs, filled) for the crash dump: "Failed to write file, aborting
#      with a vengeance", exit status 1, no reporter started.
#   4. The window minimised and restored by a window manager: frames go on while minimised
#      but the script's render is not called; after the restore it is called every frame.
# Builds build/ first. Prints what each check saw; the reader compares it with the above.
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
bash tools/setup.sh
command -v openbox >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends openbox >/dev/null
bash tools/build.sh >/dev/null

work=$(mktemp -d /tmp/tolvane-faults.XXXXXX)
game=$work/game readonly_game=$work/readonly full=$work/full
mkdir -p "$game" "$readonly_game" "$full"
cp -r data build/tolvane Chunkfive.otf "$game/"
printf '#!/bin/sh\ntouch "%s/reporter-started"\n' "$work" >"$game/data/reporter"
chmod +x "$game/data/reporter"
mount --bind "$game" "$readonly_game" && mount -o remount,ro,bind "$readonly_game" || exit 1
cleanup() { umount "$readonly_game" "$full" 2>/dev/null; }
trap cleanup EXIT
export ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1
on_display() { xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"; }

echo "== 1. screenshot into the read-only game directory"
(cd "$readonly_game" && on_display ./tolvane --noreport screenshot shot.png 2>&1 |
  grep -E "demo:|Error|Assertion"; echo "exit status ${PIPESTATUS[0]}")

echo "== 2. S, F12, S and Escape with the config home on the read-only filesystem"
(cd "$readonly_game" && XDG_DATA_HOME=$readonly_game/home on_display bash -c '
  ./tolvane --noreport >"$0/keys.log" 2>&1 &
  pid=$!
  for _ in $(seq 60); do
    window=$(xdotool search --pid $pid --name "Tol Vane" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.5
  done
  for key in s F12 s Escape; do sleep 2; xdotool key --window "$window" $key; done
  wait $pid; echo "exit status $?"' "$work"
 grep -E "demo: screenshot|Error|Assertion" "$work/keys.log"
 [ -e "$readonly_game/home" ] && echo "config home was created" || echo "config home was not created")

echo "== 3. crash dump onto a full disk"
mount -t tmpfs -o size=64k tmpfs "$full"
dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null
df -h "$full" | tail -n 1
# An option value that fails its check makes a fatal error with reporting on.
(cd "$game" && TMPDIR=$full ./tolvane --report --addr2line=maybe 2>&1 | tail -n 2
 echo "exit status ${PIPESTATUS[0]}")
[ -e "$work/reporter-started" ] && echo "the reporter started" || echo "no reporter started"

echo "== 4. minimised and restored by a window manager"
mkdir -p "$work/minimise/data"
cp Chunkfive.otf "$work/minimise/"
cat >"$work/minimise/data/wrap.lua" <<'LUA'
function generic_wrap(f, ...) return f(...) end
function wrap_init() end
function gcstep() end
function UI_Key() end
function fuckshit() return nil end
function de_fuckshit() end
local frames, renders, mark = 0, 0, 0
function render() renders = renders + 1 return false end
local function xdotool(command)
  os.execute("xdotool " .. command .. " \"$(xdotool search --name '^Tol Vane$' | head -n 1)\"")
end
-- The window manager acts on its own time: counts start ten frames after each request.
function UI_Loop()
  frames = frames + 1
  if frames == 20 then
    print("before: 20 frames, " .. renders .. " renders")
    xdotool("windowminimize --sync")
  elseif frames == 90 then
    print("minimised: 60 frames, " .. renders - mark .. " renders")
    xdotool("windowactivate --sync")
  elseif frames == 160 then
    print("restored: 60 frames, " .. renders - mark .. " renders")
    TriggerExit()
  end
  if frames == 30 or frames == 100 then mark = renders end
end
LUA
(cd "$work/minimise" && on_display bash -c 'openbox >/dev/null 2>&1 & sleep 1
  timeout 120 "$0" --noreport 2>&1 | grep -E "before|minimised|restored|Error"
  echo "exit status ${PIPESTATUS[0]}"' "$repo/build/tolvane")
echo "faults: logs in $work"
