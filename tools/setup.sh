#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the program need, and puts the
# host's font in place. Idempotent: apt-get runs only when a package is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build and tests
  build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  # platform: window, GL context, input
  libsdl2-dev libx11-dev libxi-dev libglew-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  # virtual display and input injection for the tests
  xvfb xauth xdotool x11-utils
  # reading the pictures and archives the tests make
  python3
  # scripts
  libluajit-5.1-dev libboost-dev
  # images and fonts
  libpng-dev libjpeg62-turbo-dev zlib1g-dev libfreetype-dev fonts-freefont-otf
  # sound
  libopenal-dev libsndfile1-dev
  # crash traces
  binutils
)
# With --bench (bench/run.sh): the peer engine the benchmarks measure against, and the profiler.
if [ "${1:-}" = "--bench" ]; then
  packages+=(love valgrind)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The host loads "Chunkfive.otf" from the game directory; ours is GNU FreeFont's FreeSans Bold.
font_source=/usr/share/fonts/opentype/freefont/FreeSansBold.otf
if [ ! -f Chunkfive.otf ] || ! cmp -s "$font_source" Chunkfive.otf; then
  cp "$font_source" Chunkfive.otf
fi
