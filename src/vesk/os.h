// vesk/os: the host's operating-system services (the executable, the configuration and desktop
// directories, temporary dump files, starting programs, memory use) and the low level of crash
// handling: the fault signal handlers, stack capture and symbolised stack traces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The running executable's path, found at start-up, and its size in bytes.
std::string GetExeName();
int GetExecutableSize();

// The per-user folder for the game's own files: $XDG_DATA_HOME (else ~/.local/share) followed
// by "/Tol Vane/". MakeConfigDirectory creates it and every missing parent.
std::string GetConfigDirectory();
void MakeConfigDirectory();
// The user's desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop), without a
// trailing "/".
std::string GetDesktopDirectory();

// Creates a new, empty file named "dnd" + a unique part + ".tmp" in $TMPDIR (else /tmp) and
// returns its path.
std::string GetTempDumpPath();

// Starts `program` with `params` as its arguments and does not wait for it. A parameter with a
// double quote, or a program that cannot be started, is a failed CHECK.
void SpawnProcess(const std::string& program, const std::vector<std::string>& params);

// The process's resident memory in bytes.
int GetMemoryUsage();

// Creates one directory; failure (it exists, say) is ignored.
void MakeDirectory(const std::string& path);

// The return addresses of the stack, innermost first. After a fault signal this is the stack of
// the faulting code, starting at the faulting instruction.
std::vector<uintptr_t> CaptureStack();

// Logs the captured stack: one "  %08x" line per address, or, when `symbolise`, function and
// source location per address from addr2line and c++filt.
void PrintStackTrace(bool symbolise);

// True while handling a fault signal (the process state may be damaged).
bool InFaultSignal();
