#!/usr/bin/env bash
# Soak test (not part of CI): runs a copy of the game in data/ under --watch on a virtual display
# for MINUTES, built with AddressSanitizer and UndefinedBehaviorSanitizer, while xdotool presses
# random keys, moves the mouse, clicks and turns the wheel, presses F12 (reload) every 20 s, and
# a script of the copy is saved every 30 s (once with a syntax error, fixed at the next save).
# Resident memory is sampled every 10 s. Then runs the normal build on the game in data/ under
# Valgrind's memcheck for VALGRIND_MINUTES with the same input. Fails on a crash, an early exit,
# an exit status other than 0 after Escape, or any sanitizer or memcheck report.
#
#   bash tools/soak.sh [MINUTES] [VALGRIND_MINUTES]      (default: 10 and 3; 0 skips a run)
#
# Logs and the memory samples (memory-asan.txt: seconds and MB) go to $SOAK_WORK (default
# /tmp/tolvane-soak). Sounds play through OpenAL Soft's null output. ASan's quarantine is kept at
# 16 MB so that resident memory settles within a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
valgrind_minutes=${2:-3}
work=${SOAK_WORK:-/tmp/tolvane-soak}

if [ "${SOAK_ON_DISPLAY:-}" != 1 ]; then
  bash tools/setup.sh
  if ! command -v valgrind >/dev/null; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends valgrind >/dev/null
  fi
  [ "$minutes" = 0 ] || BUILD_DIR=build-asan bash tools/build.sh -DTOLVANE_SANITIZE=ON -DTOLVANE_BENCHMARKS=OFF >/dev/null
  [ "$valgrind_minutes" = 0 ] || bash tools/build.sh >/dev/null
  rm -rf "$work"
  mkdir -p "$work"
  SOAK_ON_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$minutes" "$valgrind_minutes"
fi

export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export LIBGL_ALWAYS_SOFTWARE=1
# Screenshots and settings the game saves stay with the logs.
export XDG_DATA_HOME="$work/data-home"
# The keys a player might press; escape is left out, as games use it to quit.
keys=(a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9 space Return
      BackSpace Tab Left Right Up Down shift ctrl Delete Home End Prior Next F1 F2 F3 grave)

resident_mb() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null; }

# The script of the watched copy that is saved, and the line each save changes.
saved_script=data/demo/hud.lua
saved_line='made with the Tol Vane host'

# Saves the watched game's script: the n-th save changes a line the player sees; save number
# $syntax_error_save leaves a syntax error behind, which the next save removes.
save_script() {
  local game=$1 n=$2 file="$1/$saved_script"
  sed -i -e "s/$saved_line[^\"]*\"/$saved_line, save $n\"/" -e '/^local broken = ($/d' "$file"
  [ "$n" != "$syntax_error_save" ] || echo 'local broken = (' >>"$file"
}
syntax_error_save=9

# Plays with the window of process $1 for $2 seconds, sampling its resident memory every 10 s
# into $work/memory-$3.txt; with a game folder as $4, saves its script every 30 s.
play() {
  local pid=$1 seconds=$2 label=$3 game=${4:-}
  local window=""
  for _ in $(seq 600); do
    window=$(xdotool search --pid "$pid" --name 'Tol Vane' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "soak: $label ended before its window appeared"; return 1; }
    sleep 0.5
  done
  [ -n "$window" ] || { echo "soak: $label: no window"; return 1; }
  local start=$SECONDS next_sample=0 next_reload=20 next_save=30 saves=0
  local samples="$work/memory-$label.txt"
  : >"$samples"
  while [ $((SECONDS - start)) -lt "$seconds" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "soak: $label exited during the run"; return 1; }
    local elapsed=$((SECONDS - start))
    if [ "$elapsed" -ge "$next_sample" ]; then
      echo "$elapsed $(resident_mb "$pid")" >>"$samples"
      [ $((next_sample % 60)) != 0 ] || echo "soak: $label at ${elapsed}s: $(resident_mb "$pid") MB resident"
      next_sample=$((next_sample + 10))
    fi
    if [ "$elapsed" -ge "$next_reload" ]; then
      next_reload=$((next_reload + 20))
      xdotool key --window "$window" F12 2>/dev/null || true
    fi
    if [ -n "$game" ] && [ "$elapsed" -ge "$next_save" ]; then
      next_save=$((next_save + 30))
      saves=$((saves + 1))
      save_script "$game" "$saves"
    fi
    case $((RANDOM % 6)) in
      0|1) xdotool key --window "$window" "${keys[RANDOM % ${#keys[@]}]}" 2>/dev/null || true ;;
      2) xdotool mousemove --window "$window" $((RANDOM % 1024)) $((RANDOM % 768)) 2>/dev/null || true ;;
      3) xdotool mousemove --window "$window" $((RANDOM % 1024)) $((RANDOM % 768)) \
           click $((1 + RANDOM % 3)) 2>/dev/null || true ;;
      4) xdotool click $((4 + RANDOM % 2)) 2>/dev/null || true ;;
      5) xdotool keydown --window "$window" "${keys[RANDOM % ${#keys[@]}]}" sleep 0.3 \
           keyup --window "$window" "${keys[RANDOM % ${#keys[@]}]}" 2>/dev/null || true ;;
    esac
    sleep 0.$((RANDOM % 3))
  done
  echo "$((SECONDS - start)) $(resident_mb "$pid")" >>"$samples"
  echo "soak: $label at the end: $(resident_mb "$pid") MB resident; $saves saves"
  summarize_memory "$samples" "$label"
  # Escape ends the game in the usual way; a game that keeps running is stopped.
  xdotool key --window "$window" Escape 2>/dev/null || true
  for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.5; done
  echo "soak: $label did not quit on Escape; stopping it"
  kill "$pid" 2>/dev/null || true
  return 1
}

# The memory curve in three rows: the lowest, average and highest sample of the first, the middle
# and the last minute.
summarize_memory() {
  awk -v label="$2" '
    { t[NR] = $1; mb[NR] = $2; last = $1 }
    END {
      middle = int(last / 120) * 60
      split("0 " middle " " (last - 60), starts, " ")
      split("first middle last", names, " ")
      for (k = 1; k <= 3; ++k) {
        n = 0; sum = 0; lo = ""; hi = ""
        for (i = 1; i <= NR; ++i) {
          if (t[i] < starts[k] || t[i] > starts[k] + 60) continue
          n++; sum += mb[i]
          if (lo == "" || mb[i] < lo) lo = mb[i]
          if (hi == "" || mb[i] > hi) hi = mb[i]
        }
        if (n) printf "soak: %s memory, %s minute (%ds..%ds): %.1f / %.1f / %.1f MB (low / mean / high)\n",
                      label, names[k], starts[k], starts[k] + 60, lo, sum / n, hi
      }
    }' "$1"
}

failed=0
if [ "$minutes" != 0 ]; then
  game="$work/game"
  mkdir -p "$game"
  cp -r data Chunkfive.otf "$game/"
  set +e
  ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16:log_path="$work/asan" \
  LSAN_OPTIONS=suppressions="$PWD/tools/sanitizers/lsan.supp":print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:log_path="$work/ubsan" \
    build-asan/tolvane --noreport --game="$game" --watch >"$work/game-asan.log" 2>&1 &
  pid=$!
  play "$pid" $((minutes * 60)) asan "$game" || failed=1
  wait "$pid"
  code=$?
  set -e
  [ "$code" = 0 ] || { echo "soak: asan run exit status $code"; failed=1; }
  if ls "$work"/asan.* "$work"/ubsan.* >/dev/null 2>&1; then
    echo "soak: sanitizer reports:"; cat "$work"/asan.* "$work"/ubsan.* 2>/dev/null | head -n 60
    failed=1
  fi
  grep -q "Error at\|Assertion failed" "$work/game-asan.log" && { echo "soak: fatal error in the log"; failed=1; }
  echo "soak: asan run: $(ls "$work"/asan.* "$work"/ubsan.* 2>/dev/null | wc -l) sanitizer reports, exit status $code"
fi
if [ "$valgrind_minutes" != 0 ]; then
  valgrind --tool=memcheck --log-file="$work/memcheck.log" --suppressions=tools/sanitizers/valgrind.supp \
    build/tolvane --noreport >"$work/game-valgrind.log" 2>&1 &
  pid=$!
  play "$pid" $((valgrind_minutes * 60)) memcheck || failed=1
  wait "$pid" || true
  errors=$(grep -c "Invalid read\|Invalid write\|uninitialised\|Invalid free" "$work/memcheck.log" || true)
  echo "soak: memcheck: $errors invalid reads, writes, frees or uses of uninitialised values; $(grep 'ERROR SUMMARY' "$work/memcheck.log" | tail -n 1)"
  [ "$errors" = 0 ] || failed=1
fi
echo "soak: $([ $failed = 0 ] && echo passed || echo FAILED); logs in $work"
exit $failed
