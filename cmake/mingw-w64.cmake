# cmake/mingw-w64: cross-building for 64-bit Windows with Debian's mingw-w64 compilers (posix
# threads, for std::thread), against the libraries that tools/windows.sh builds into
# TOLVANE_WINDOWS_PREFIX.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

# The prefix comes from the environment as well: try_compile projects see only this file.
if(NOT TOLVANE_WINDOWS_PREFIX)
  set(TOLVANE_WINDOWS_PREFIX $ENV{TOLVANE_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH ${TOLVANE_WINDOWS_PREFIX} /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the prefix's .pc files and never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} ${TOLVANE_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
