#!/usr/bin/env bash
# tools/windows: builds tolvane.exe for 64-bit Windows into build-windows/, with Debian's mingw-w64
# cross compilers and Wine to run it. Every library comes from Debian's source packages and is
# cross-built once into a prefix outside the work tree, named after the sources' versions, so a
# second run (or another work tree) reuses it. Nothing is fetched from anywhere but Debian's
# archive, and nothing but through apt.
#   bash tools/windows.sh                  # toolchain, sources, libraries (cached), tolvane.exe
#   TOLVANE_WINDOWS_CACHE=DIR bash tools/windows.sh
# Prints the prefix's path last, for the Windows test stage. Compiles at low priority and at most
# two jobs at once: the build machines are shared.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
root=$PWD
cache=${TOLVANE_WINDOWS_CACHE:-/var/cache/tolvane-windows}
build_dir=${BUILD_DIR:-build-windows}
jobs=2
triple=x86_64-w64-mingw32
low=(nice -n 19)
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
started=$(date +%s)
step() { echo "windows: $* ($(($(date +%s) - started)) s)"; }

# ---------------------------------------------------------------------------------------------
# Toolchain and Wine

packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools nasm libz-mingw-w64-dev wine wine64
  # apt-get source, the libraries' build systems, Boost's headers, GoogleTest's sources
  dpkg-dev cmake ninja-build pkg-config make xz-utils libboost-dev googletest
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  step "installing ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

# ---------------------------------------------------------------------------------------------
# Source packages

# A deb-src twin of the Debian entry, and trixie's sources for OpenAL Soft alone (bookworm's
# files are gone from the archive; of trixie's, the upstream tarball is there).
lists=/etc/apt/sources.list.d
added=0
if ! grep -qs '^Types:.*deb-src' "$lists/debian.sources" "$lists/debian-src.sources"; then
  sed 's/^Types: deb$/Types: deb-src/' "$lists/debian.sources" | $sudo_cmd tee \
    "$lists/debian-src.sources" >/dev/null
  added=1
fi
if [ ! -f "$lists/tolvane-trixie-src.sources" ]; then
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: trixie" \
    "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
    $sudo_cmd tee "$lists/tolvane-trixie-src.sources" >/dev/null
  added=1
fi
[ $added -eq 0 ] || $sudo_cmd apt-get update -qq

# What apt-get source is asked for, from bookworm (with trixie's sources listed, apt would take
# its newer versions). libpng is pinned: the newest revision's files answer 404.
requests=(libsdl2/bookworm luajit/bookworm libogg/bookworm libvorbis/bookworm flac/bookworm
  opus/bookworm libsndfile/bookworm freetype/bookworm libpng1.6=1.6.39-2+deb12u5
  libjpeg-turbo/bookworm glew/bookworm openal-soft/trixie binutils/bookworm)
# The source version each request resolves to (its .dsc's name), which names the prefix.
dsc_names=()
for r in "${requests[@]}"; do
  dsc=$(apt-get source --print-uris -qq "$r" 2>/dev/null | grep -o "[^/']*\.dsc'" | tr -d "'")
  dsc=$(printf '%b' "${dsc//%/\\x}") # the URI's %2b and %7e back to + and ~
  [ -n "$dsc" ] || { echo "windows: no Debian source for $r" >&2; exit 1; }
  dsc_names+=("$dsc")
done
# The recipe's revision: raise it when a library's build below changes.
recipe=1
key=$(printf '%s\n' "recipe $recipe" "${dsc_names[@]}" | sha256sum | cut -c1-16)
prefix=$cache/$key
sources=$cache/sources
work=$cache/work-$key
mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$prefix/include" "$sources" "$work"
printf '%s\n' "${dsc_names[@]}" >"$prefix/SOURCES"

# The folder a request's source unpacks to, fetching it first if needed.
source_dir() {
  local request=$1 dsc=$2
  local name=${dsc%%_*} version=${dsc#*_}
  version=${version%.dsc}
  local upstream=${version#*:}
  upstream=${upstream%-*}
  local dir=$sources/$name-$upstream
  if [ ! -f "$dir/.fetched" ]; then
    rm -rf "$dir"
    if [ "$name" = openal-soft ]; then
      # Only the upstream tarball downloads (apt still checks its hash); unpack it by hand.
      (cd "$sources" && apt-get source -d -qq "$request" >"$dir.log" 2>&1) || true
      mkdir -p "$dir"
      tar -xf "$sources/${name}_$upstream.orig.tar."* -C "$dir" --strip-components=1
    else
      (cd "$sources" && apt-get source -qq "$request" >"$dir.log" 2>&1) ||
        { cat "$dir.log" >&2; exit 1; }
    fi
    touch "$dir/.fetched"
  fi
  echo "$dir"
}

declare -A src
for i in "${!requests[@]}"; do
  dsc=${dsc_names[$i]}
  src[${dsc%%_*}]=$(source_dir "${requests[$i]}" "$dsc")
done
step "sources ready; prefix $prefix"

# ---------------------------------------------------------------------------------------------
# Libraries

export TOLVANE_WINDOWS_PREFIX=$prefix
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=""
cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake"
  -DTOLVANE_WINDOWS_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix")

# Each library is built once into the prefix; the stamp lets an interrupted run go on from there.
built() { [ -f "$prefix/.built-$1" ]; }
done_with() {
  touch "$prefix/.built-$1"
  step "built $1"
}

cmake_library() {
  local name=$1 dir=$2
  shift 2
  built "$name" && return
  rm -rf "$work/$name"
  "${low[@]}" cmake -S "$dir" -B "$work/$name" "${cross[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON "$@" >"$work/$name.log" 2>&1 ||
    { tail -n 30 "$work/$name.log"; exit 1; }
  { "${low[@]}" cmake --build "$work/$name" -j$jobs && cmake --install "$work/$name"; } \
    >>"$work/$name.log" 2>&1 || { tail -n 30 "$work/$name.log"; exit 1; }
  done_with "$name"
}

autotools_library() {
  local name=$1 dir=$2
  shift 2
  built "$name" && return
  rm -rf "$work/$name"
  mkdir -p "$work/$name"
  (cd "$work/$name" &&
    "${low[@]}" "$dir/configure" --host=$triple --prefix="$prefix" --disable-static "$@" &&
    "${low[@]}" make -j$jobs && make install) >"$work/$name.log" 2>&1 ||
    { tail -n 30 "$work/$name.log"; exit 1; }
  done_with "$name"
}

# zlib is Debian's mingw package; libpng and FreeType find it in the toolchain's own folder, and
# pkg-config, which asks for it by name on their behalf, through a file of our own.
printf '%s\n' "Name: zlib" "Description: zlib from Debian's mingw package" "Version: 1.2.13" \
  "Libs: -lz" >"$prefix/lib/pkgconfig/zlib.pc"
cmake_library libpng "${src[libpng1.6]}" -DPNG_STATIC=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
cmake_library freetype "${src[freetype]}" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_BZIP2=ON -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON
cmake_library libjpeg-turbo "${src[libjpeg-turbo]}" -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF
cmake_library sdl2 "${src[libsdl2]}" -DSDL_STATIC=OFF -DSDL_TEST=OFF
# GLEW's pkg-config file asks for glu, which mingw has as a plain system library.
if ! built glew; then
  printf '%s\n' "Name: glu" "Description: the OpenGL utility library of Windows" \
    "Version: 9.0" "Libs: -lglu32" >"$prefix/lib/pkgconfig/glu.pc"
fi
cmake_library glew "${src[glew]}/build/cmake" -DBUILD_UTILS=OFF
# Their CMake builds name the wrong DLL or trip on a .def file: autotools.
autotools_library libogg "${src[libogg]}"
autotools_library libvorbis "${src[libvorbis]}"
# Debian's mingw headers bring the fortified string calls but not their library.
autotools_library opus "${src[opus]}" --disable-doc --disable-extra-programs \
  CFLAGS='-O2 -D_FORTIFY_SOURCE=0'
cmake_library flac "${src[flac]}" -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF \
  -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF
cmake_library libsndfile "${src[libsndfile]}" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_TESTING=OFF -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF -DENABLE_CPACK=OFF \
  -DINSTALL_MANPAGES=OFF
cmake_library openal-soft "${src[openal-soft]}" -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF \
  -DALSOFT_TESTS=OFF -DALSOFT_INSTALL_EXAMPLES=OFF -DALSOFT_INSTALL_UTILS=OFF

# LuaJIT has no install target for Windows: the DLL, its import library, headers and a .pc file.
if ! built luajit; then
  rm -rf "$work/luajit"
  cp -a "${src[luajit]}" "$work/luajit"
  "${low[@]}" make -C "$work/luajit" -j$jobs HOST_CC=gcc CROSS=$triple- TARGET_SYS=Windows \
    >"$work/luajit.log" 2>&1 || { tail -n 30 "$work/luajit.log"; exit 1; }
  mkdir -p "$prefix/include/luajit-2.1"
  cp "$work/luajit/src/lua51.dll" "$prefix/bin/"
  cp "$work/luajit/src/libluajit-5.1.dll.a" "$prefix/lib/"
  (cd "$work/luajit/src" && cp lua.h lualib.h lauxlib.h luaconf.h lua.hpp luajit.h \
    "$prefix/include/luajit-2.1/")
  printf '%s\n' "prefix=$prefix" "Name: LuaJIT" "Description: Just-in-time compiler for Lua" \
    "Version: 2.1.0" "Libs: -L\${prefix}/lib -lluajit-5.1" \
    "Cflags: -I\${prefix}/include/luajit-2.1" >"$prefix/lib/pkgconfig/luajit.pc"
  done_with luajit
fi

# addr2line and c++filt for Windows, which symbolise a crash's trace under --addr2line as a
# player's mingw tools would; linked statically, so that they run alone. No manuals (makeinfo).
if ! built binutils; then
  rm -rf "$work/binutils"
  mkdir -p "$work/binutils" "$prefix/tools"
  (cd "$work/binutils" &&
    "${low[@]}" "${src[binutils]}/configure" --host=$triple --target=$triple --disable-nls \
      --disable-werror --disable-gdb --disable-gdbserver --disable-sim --disable-gprof \
      --disable-gprofng --disable-ld --disable-gold --disable-gas --disable-libctf \
      --disable-plugins --without-zstd --without-debuginfod LDFLAGS=-static &&
    "${low[@]}" make -j$jobs MAKEINFO=true all-bfd all-libiberty all-zlib configure-binutils &&
    "${low[@]}" make -C binutils -j$jobs MAKEINFO=true addr2line.exe cxxfilt.exe) \
    >"$work/binutils.log" 2>&1 ||
    { tail -n 30 "$work/binutils.log"; exit 1; }
  cp "$work/binutils/binutils/addr2line.exe" "$prefix/tools/addr2line.exe"
  cp "$work/binutils/binutils/cxxfilt.exe" "$prefix/tools/c++filt.exe"
  done_with binutils
fi

# Boost is used as headers alone: Debian's header package, seen through the prefix.
ln -sfn /usr/include/boost "$prefix/include/boost"
# The compiler's own runtime, which every C++ DLL and the host need beside them; without its
# debugging sections (Debian's libstdc++ DLL is 24 MB with them, 4 MB without), which a player's
# package would carry for nothing.
cp /usr/lib/gcc/$triple/12-posix/{libstdc++-6,libgcc_s_seh-1}.dll \
  /usr/$triple/lib/{libwinpthread-1,zlib1}.dll "$prefix/bin/"
$triple-strip --strip-debug "$prefix"/bin/{libstdc++-6,libgcc_s_seh-1,libwinpthread-1}.dll
touch "$prefix/.complete"
step "libraries ready"

# ---------------------------------------------------------------------------------------------
# The host

"${low[@]}" cmake -S . -B "$build_dir" "${cross[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLVANE_TESTS=ON -DTOLVANE_BENCHMARKS=OFF >/dev/null
"${low[@]}" cmake --build "$build_dir" -j$jobs --target tolvane tolvane-reporter windows_unit_tests \
  >"$build_dir/build.log" 2>&1 || { tail -n 40 "$build_dir/build.log"; exit 1; }
# A Windows program finds its DLLs beside it.
cp "$prefix"/bin/*.dll "$build_dir/"
# The Linux host in build/ makes Windows packages (--package --platform=windows) of this one.
mkdir -p build
ln -sfn "$(cd "$build_dir" && pwd)" build/windows
step "built $build_dir/tolvane.exe"
echo "$prefix"
