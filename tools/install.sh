#!/usr/bin/env bash
# Builds the host and installs it: tolvane into PREFIX/bin, its default font, the scripting
# guide and the standard library for games (lua/) into PREFIX/share/tolvane/. PREFIX is the first argument, else /usr/local as root and
# ~/.local otherwise. Any prefix works: the host finds its files relative to its executable.
#   bash tools/install.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then default_prefix=/usr/local; else default_prefix=$HOME/.local; fi
prefix=${1:-$default_prefix}
build_dir=${BUILD_DIR:-build}

bash tools/setup.sh
cmake -S . -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target tolvane
cmake --install "$build_dir" --prefix "$prefix"

case ":$PATH:" in
  *":$prefix/bin:"*) echo "Installed: run tolvane --new=DIR to make a game, tolvane --help for more." ;;
  *) echo "Installed into $prefix/bin, which is not on your PATH; add it, for example with"
     echo "  export PATH=\"$prefix/bin:\$PATH\"" ;;
esac
