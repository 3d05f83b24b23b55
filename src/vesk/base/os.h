// vesk/base/os: the host's operating-system services (the executable, the configuration and desktop
// directories, temporary dump files, starting programs, memory use) and the low level of crash
// handling: the fault signal handlers, stack capture and symbolised stack traces. What the crash
// path uses is signal-safe: it allocates nothing, takes no lock, and what it needs is prepared at
// start-up.
#pragma once

#include <time.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Plon/foundation/FixedText.h"

// The running executable's path, found at start-up, and its size in bytes (signal-safe).
const std::string& GetExeName();
int GetExecutableSize();

// The per-user folder for the game's own files: $XDG_DATA_HOME (else ~/.local/share) followed
// by "/Tol Vane/". MakeConfigDirectory creates it and every missing parent.
std::string GetConfigDirectory();
void MakeConfigDirectory();
// From now on GetConfigDirectory answers `directory` (which ends in a separator) instead: a
// replay's copy of the player's folder.
void UseConfigDirectory(const std::string& directory);
// The user's desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop), without a
// trailing "/".
std::string GetDesktopDirectory();

// A path as the crash path keeps it.
using PathText = FixedText<4096>;

// Creates a new, empty file named "dnd" + a unique part + ".tmp" in $TMPDIR (else /tmp) and
// returns its path.
std::string GetTempDumpPath();
// The same in the temporary directory the game started with, for the crash path: the new file
// stays open for writing (its descriptor is returned, -1 on failure) and its path goes to `path`.
int CreateTempDumpFile(PathText* path);

// Arguments for a program, kept in fixed storage so that the crash path can start programs.
template <size_t kTextSize, size_t kMaxArguments>
class ProgramArguments {
 public:
  // False, and nothing added, when the storage is full.
  bool Add(std::string_view argument) {
    if (count_ == kMaxArguments || argument.size() >= kTextSize - used_) return false;
    char* copy = text_ + used_;
    for (size_t i = 0; i < argument.size(); ++i) copy[i] = argument[i];
    copy[argument.size()] = 0;
    used_ += argument.size() + 1;
    argv_[count_++] = copy;
    argv_[count_] = nullptr;
    return true;
  }
  void Clear() {
    used_ = 0;
    count_ = 0;
    argv_[0] = nullptr;
  }
  char* const* argv() const { return argv_; }  // null-terminated

 private:
  char text_[kTextSize];
  size_t used_ = 0;
  char* argv_[kMaxArguments + 1] = {};
  size_t count_ = 0;
};

// Starts `program` (looked up on PATH unless it holds a '/') with `params` as its arguments and
// does not wait for it. A parameter with a double quote, or a program that cannot be started, is
// a failed CHECK. The first form is signal-safe.
void SpawnProcess(const char* program, const std::string_view* params, size_t num_params);
void SpawnProcess(const std::string& program, const std::vector<std::string>& params);

// Runs `argv` (argv[0] looked up on PATH) with its standard error on /dev/null, and collects its
// standard output into `output`, at most `capacity` bytes. A program still running at `deadline`
// (CLOCK_MONOTONIC) is killed. Returns the output's length, or -1 unless the program started,
// ended in time and exited with status 0. Signal-safe.
long RunForOutput(char* const* argv, char* output, size_t capacity, const timespec& deadline);

// The process's resident memory in bytes.
int GetMemoryUsage();

// Creates one directory; failure (it exists, say) is ignored.
void MakeDirectory(const std::string& path);

// Blocks the calling thread for good; the process ends around it. Signal-safe.
[[noreturn]] void WaitForProcessEnd();

// The return addresses of a stack, innermost first.
struct StackTrace {
  static constexpr int kMaxFrames = 128;
  uintptr_t frames[kMaxFrames];
  int depth = 0;
};
// The calling thread's stack. In a fault signal's handler this is the stack of the faulting code,
// starting at the faulting instruction. Signal-safe.
StackTrace CaptureStack();

// Logs the captured stack: one "  %08x" line per address, or, when `symbolise`, function and
// source location per address from addr2line and c++filt. Signal-safe.
void PrintStackTrace(bool symbolise);

// The file that holds a code address (the executable or a library), and the address as that
// file's tools number it; the executable's name for code made at run time. Signal-safe.
struct ModuleAddress {
  PathText file;
  uintptr_t address;
};
ModuleAddress FindModule(uintptr_t address);

// True while the calling thread handles a fault signal (the process state may be damaged).
bool InFaultSignal();
// The instruction that faulted, while InFaultSignal(); 0 where the architecture is not known here.
uintptr_t FaultingInstruction();

// ---------------------------------------------------------------------------------------------
// Files and folders (the calls a port replaces; the POSIX ones are in base/posix/files.cpp)

// Something exists at `path`. Signal-safe.
bool PathExists(const char* path);
// What a program's file name adds to the name that starts it: "" here, ".exe" on Windows.
extern const char kExecutableSuffix[];
// A file or folder that this process may read.
bool IsReadable(const std::string& path);
bool IsRegularFile(const std::string& path);
// The open file is a regular one (not a device, a pipe or a terminal).
bool IsRegularFile(std::FILE* file);
bool IsDirectory(const std::string& path);
// Both paths name one file, through links or not.
bool SameFile(const std::string& a, const std::string& b);
// `path` made absolute with its links resolved; empty when it names nothing.
std::string ResolvePath(const std::string& path);
// Makes `path` the working directory; false, with errno set, when it cannot.
bool ChangeDirectory(const std::string& path);
// The working directory into `buffer`, zero-terminated; false when it does not fit. Signal-safe.
bool GetWorkingDirectory(char* buffer, size_t capacity);
// The names in a folder, without "." and ".."; false when it cannot be read.
bool ListDirectory(const std::string& path, std::vector<std::string>* names);
// Opens `path` for writing, creating or emptying it (not inherited by programs started later);
// -1, with errno set, on failure.
int CreateFileForWriting(const std::string& path);
// Writes what one write takes of `data`: the count of bytes written, or -1 with errno set.
// Signal-safe.
long WriteSomeToFile(int fd, const char* data, size_t size);
// Writes all of `data`, again after an interruption; false, with errno set, when a write fails.
// Signal-safe.
bool WriteToFile(int fd, const char* data, size_t size);
// False when closing failed: the last writes may fail only here, on a full disk. Signal-safe.
bool CloseFile(int fd);
// Lets everyone run the file and its owner change it (a program copied into a package).
bool MakeExecutable(const std::string& path);
// The file's size in bytes, -1 when it cannot be read.
long long FileSize(const std::string& path);
// The next character of a stream only the calling thread reads (getc without the stream's lock),
// EOF at its end or on an error.
int ReadCharacter(std::FILE* file);

// ---------------------------------------------------------------------------------------------
// The process and its threads

// The calling thread's id, unique in the system while it runs. Signal-safe.
long CurrentThreadId();
// Ends the process with `status` at once: no destructors, no exit handlers. Signal-safe.
[[noreturn]] void ExitAtOnce(int status);
