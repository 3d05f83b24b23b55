#!/usr/bin/env bash
# Soak test (not part of CI): runs the game in data/ on a virtual display for MINUTES under
# AddressSanitizer and UndefinedBehaviorSanitizer while xdotool presses random keys, moves the
# mouse, clicks, turns the wheel and presses F12 (reload) every few seconds; prints the resident
# memory once a minute. Then runs the normal build under Valgrind's memcheck for VALGRIND_MINUTES
# with the same input. Fails on a crash, an early exit, or any sanitizer or memcheck report.
#
#   bash tools/soak.sh [MINUTES] [VALGRIND_MINUTES]      (default: 10 and 3; 0 skips a run)
#
# Logs go to $SOAK_WORK (default /tmp/tolvane-soak). Sounds play through OpenAL Soft's null
# output. ASan's quarantine is kept at 16 MB so that resident memory settles within a minute.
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

# Plays with the window of process $1 for $2 seconds; prints the resident memory each minute.
play() {
  local pid=$1 seconds=$2 label=$3
  local window=""
  for _ in $(seq 600); do
    window=$(xdotool search --pid "$pid" --name 'Tol Vane' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "soak: $label ended before its window appeared"; return 1; }
    sleep 0.5
  done
  [ -n "$window" ] || { echo "soak: $label: no window"; return 1; }
  local start=$SECONDS next_minute=0 next_reload=5 minute=0
  echo "soak: $label minute 0: $(resident_mb "$pid") MB resident"
  while [ $((SECONDS - start)) -lt "$seconds" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "soak: $label exited during the run"; return 1; }
    local elapsed=$((SECONDS - start))
    if [ "$elapsed" -ge $((next_minute + 60)) ]; then
      next_minute=$((next_minute + 60))
      minute=$((minute + 1))
      echo "soak: $label minute $minute: $(resident_mb "$pid") MB resident"
    fi
    if [ "$elapsed" -ge "$next_reload" ]; then
      next_reload=$((elapsed + 3 + RANDOM % 5))
      xdotool key --window "$window" F12 2>/dev/null || true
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
  echo "soak: $label minute end: $(resident_mb "$pid") MB resident"
  # Escape ends the game in the usual way; a game that keeps running is stopped.
  xdotool key --window "$window" Escape 2>/dev/null || true
  for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.5; done
  echo "soak: $label did not quit on Escape; stopping it"
  kill "$pid" 2>/dev/null || true
}

failed=0
if [ "$minutes" != 0 ]; then
  ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16:log_path="$work/asan" \
  LSAN_OPTIONS=suppressions="$PWD/tools/sanitizers/lsan.supp":print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:log_path="$work/ubsan" \
    build-asan/tolvane --noreport >"$work/game-asan.log" 2>&1 &
  pid=$!
  play "$pid" $((minutes * 60)) asan || failed=1
  wait "$pid" || echo "soak: asan run exit code $?"
  if ls "$work"/asan.* "$work"/ubsan.* >/dev/null 2>&1; then
    echo "soak: sanitizer reports:"; cat "$work"/asan.* "$work"/ubsan.* 2>/dev/null | head -n 60
    failed=1
  fi
  grep -q "Error at\|Assertion failed" "$work/game-asan.log" && { echo "soak: fatal error in the log"; failed=1; }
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
