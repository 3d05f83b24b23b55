// vesk/base/win32/os: operating-system services and the low level of crash handling on Windows.
#include "vesk/base/os.h"

// windows.h first, with its user-interface part, on which the shell's folders build.
#undef NOUSER
#include <windows.h>

#include <direct.h>  // _mkdir
#include <fcntl.h>
#include <io.h>
#include <psapi.h>   // the working set
#include <shlobj.h>  // the application-data and desktop folders
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "Plon/foundation/SignalStack.h"
#include "vesk/base/args.h"
#include "vesk/base/crash_guard.h"
#include "vesk/base/game_folder.h"
#include "vesk/base/os_common.h"
#include "vesk/base/util.h"
#include "vesk/base/win32/fault_context.h"

using std::string;

namespace {

string loc_exename;

bool Exists(const string& path) {
  struct _stat64 info;
  return _stat64(path.c_str(), &info) == 0;
}

// Start-up: where the running executable is, before the options are parsed. Written with "/"
// as the rest of the host splits paths there; Windows takes either.
void FindExeName(int* argc, char*** argv) {
  CHECK(*argc >= 1);
  char module[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(nullptr, module, sizeof(module));
  if (length > 0 && length < sizeof(module) && Exists(string(module, length))) {
    loc_exename.assign(module, length);
  } else {
    loc_exename = (*argv)[0];
    if (!Exists(loc_exename)) loc_exename += ".exe";
  }
  std::replace(loc_exename.begin(), loc_exename.end(), '\\', '/');
  GetExecutableSize();
}

const bool kExeNameRegistered = (RegisterInitializer(FindExeName, -100), true);

// A shell folder (CSIDL_*), empty when the system has none to give.
string ShellFolder(int folder) {
  char path[261] = {};
  SHGetFolderPathA(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

// The exe's size, read once at start-up: the crash path reports it without touching the disk.
long long gExecutableSize = -1;

}  // namespace

const string& GetExeName() { return loc_exename; }

int GetExecutableSize() {
  CHECK(loc_exename.size());
  if (gExecutableSize < 0) {
    struct _stat64 info;
    if (_stat64(loc_exename.c_str(), &info) != 0) {
      SAFE_LOG("Couldn't stat file ", loc_exename, '\n');
      CHECK(0);
    }
    gExecutableSize = info.st_size;
  }
  return static_cast<int>(std::min<long long>(gExecutableSize, INT_MAX));
}

string GetDesktopDirectory() { return ShellFolder(CSIDL_DESKTOPDIRECTORY); }

// ---------------------------------------------------------------------------------------------
// Temporary dump files

namespace {

// The system's temporary folder with its trailing "\", empty when it has none.
string TempDirectory() {
  char directory[261] = {};
  const DWORD length = GetTempPathA(sizeof(directory), directory);
  return length > 0 && length < sizeof(directory) ? directory : "";
}

// The crash path reads no environment, which another thread may be changing.
const PathText gStartupTempDirectory = PathText().Add(TempDirectory());

// Creates "<directory>dnd<hex digits>.tmp", empty, through GetTempFileNameA (which makes the
// file), and opens it for writing as text: the dump's lines end in "\r\n" there.
int CreateDumpFileIn(const char* directory, PathText* path) {
  char name[MAX_PATH + 1] = {};
  if (!directory[0] || GetTempFileNameA(directory, "dnd", 0, name) == 0) return -1;
  *path = PathText().Add(name);
  return _open(name, _O_WRONLY | _O_TRUNC | _O_TEXT | _O_NOINHERIT);
}

}  // namespace

string GetTempDumpPath() {
  PathText path;
  const int fd = CreateDumpFileIn(TempDirectory().c_str(), &path);
  if (fd < 0) return "";
  _close(fd);
  return string(path.view());
}

int CreateTempDumpFile(PathText* path) {
  return CreateDumpFileIn(gStartupTempDirectory.c_str(), path);
}

// ---------------------------------------------------------------------------------------------
// The process and its threads

long CurrentThreadId() { return static_cast<long>(GetCurrentThreadId()); }

void ExitAtOnce(int status) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  _exit(status);
}

// ---------------------------------------------------------------------------------------------
// Exceptions

// An exception that nothing handles (a bad memory access, a division by zero, a stack overflow,
// an illegal instruction) reaches the process's filter, which ends it in the same failed CHECK
// as every other fatal path. The exception's context is kept so that the trace starts where it
// happened.

namespace {

// Set only by the thread that handles the crash; every other one waits in ClaimCrash.
const CONTEXT* gFaultContext = nullptr;
DWORD gMainThreadId = 0;

// "the main thread", or "thread 4321".
FixedText<64> ThreadDescription() {
  const DWORD thread = GetCurrentThreadId();
  if (thread == gMainThreadId) return FixedText<64>().Add("the main thread");
  return FixedText<64>().Add("thread ", static_cast<unsigned long>(thread));
}

const char* ExceptionName(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "EXCEPTION_ACCESS_VIOLATION";
    case EXCEPTION_IN_PAGE_ERROR: return "EXCEPTION_IN_PAGE_ERROR";
    case EXCEPTION_STACK_OVERFLOW: return "EXCEPTION_STACK_OVERFLOW";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case EXCEPTION_INT_OVERFLOW: return "EXCEPTION_INT_OVERFLOW";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "EXCEPTION_DATATYPE_MISALIGNMENT";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "EXCEPTION_FLT_DIVIDE_BY_ZERO";
    case EXCEPTION_FLT_INVALID_OPERATION: return "EXCEPTION_FLT_INVALID_OPERATION";
    case EXCEPTION_FLT_OVERFLOW: return "EXCEPTION_FLT_OVERFLOW";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
    case EXCEPTION_BREAKPOINT: return "EXCEPTION_BREAKPOINT";
    default: return nullptr;
  }
}

// "EXCEPTION_ACCESS_VIOLATION (writing address 0x10) on the main thread".
LogText DescribeException(const EXCEPTION_RECORD& record) {
  LogText text;
  if (const char* name = ExceptionName(record.ExceptionCode))
    text.Add(name);
  else
    text.Add("exception 0x", Hex{record.ExceptionCode, 8});
  if ((record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION ||
       record.ExceptionCode == EXCEPTION_IN_PAGE_ERROR) &&
      record.NumberParameters >= 2) {
    const ULONG_PTR access = record.ExceptionInformation[0];
    text.Add(" (",
             access == 0   ? "reading"
             : access == 8 ? "executing"
                           : "writing",
             " address 0x", Hex{record.ExceptionInformation[1]}, ')');
  }
  return text.Add(" on ", ThreadDescription().view());
}

// The C++ runtime's last resort: an exception that nothing caught, or one leaving a noexcept
// function.
void OnTerminate() {
  CHECK(0, "%s on %s", DescribeUncaughtException().c_str(), ThreadDescription().c_str());
}

// The C runtime's abort (its heap checks, assert, std::abort) ends here as a fault does.
void OnAbortSignal(int) { CHECK(0, "abort() on %s", ThreadDescription().c_str()); }

// Claimed before anything is logged: from here on, lines are written without allocating, and a
// failure of another thread waits for this report.
LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception) {
  ClaimCrash();
  gFaultContext = exception->ContextRecord;
  CHECK(0, DescribeException(*exception->ExceptionRecord).view());
  return EXCEPTION_EXECUTE_HANDLER;
}

// The main thread's room for the filter, for good (a stack overflow leaves the filter only the
// room kept here); made in place, never destroyed.
alignas(SignalStack) unsigned char gMainThreadSignalStack[sizeof(SignalStack)];

void InstallCrashHandlers() {
  gMainThreadId = GetCurrentThreadId();
  new (gMainThreadSignalStack) SignalStack;
  // No dialog boxes of the system's own for a crash: the filter reports it.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(OnUnhandledException);
  signal(SIGABRT, OnAbortSignal);
  std::set_terminate(OnTerminate);
}

const bool kCrashHandlersInstalled = (InstallCrashHandlers(), true);

}  // namespace

bool InFaultSignal() { return gFaultContext != nullptr; }

uintptr_t FaultingInstruction() { return gFaultContext ? gFaultContext->Rip : 0; }

const void* FaultContext() { return gFaultContext; }

// ---------------------------------------------------------------------------------------------
// Starting programs

namespace {

// Command lines are built in fixed storage: the crash path starts the reporter.
struct CommandLine {
  char narrow[32768];
  wchar_t wide[32768];
  size_t size = 0;
  bool full = false;

  void Clear() {
    size = 0;
    full = false;
    narrow[0] = 0;
  }
  void Add(std::string_view text) {
    if (text.size() >= sizeof(narrow) - size) {
      full = true;
      return;
    }
    text.copy(narrow + size, text.size());
    size += text.size();
    narrow[size] = 0;
  }
  // An argument as the C runtime of the started program splits it again: in quotes, with the
  // backslashes before a quote doubled and the quote escaped.
  void AddArgument(std::string_view argument) {
    Add(" \"");
    size_t backslashes = 0;
    for (char c : argument) {
      if (c == '\\') {
        ++backslashes;
      } else {
        for (; backslashes > 0; --backslashes) Add(c == '"' ? "\\\\" : "\\");
        Add(c == '"' ? "\\\"" : std::string_view(&c, 1));
      }
    }
    for (; backslashes > 0; --backslashes) Add("\\\\");  // before the closing quote
    Add("\"");
  }
  // The program's name, quoted when it holds a space.
  void AddProgram(std::string_view program) {
    Clear();
    const bool quote = program.find(' ') != std::string_view::npos;
    if (quote) Add("\"");
    Add(program);
    if (quote) Add("\"");
  }
  // The wide form CreateProcessW takes; false when the text does not fit or convert.
  bool Widen() { return !full && MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide, 32768) > 0; }
};

CommandLine gCommandLine;

}  // namespace

void SpawnProcess(const char* program, const std::string_view* params, size_t num_params) {
  using std::count;  // the check's text reads as it always has
  SAFE_LOG(program, '\n');
  gCommandLine.AddProgram(program);
  for (size_t i = 0; i < num_params; ++i) {
    // The command line's quotes would split a parameter that held one.
    CHECK(count(params[i].begin(), params[i].end(), '"') == 0);
    gCommandLine.Add(" \"");
    gCommandLine.Add(params[i]);
    gCommandLine.Add("\"");
  }
  CHECK(gCommandLine.Widen());
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  CHECK(CreateProcessW(nullptr, gCommandLine.wide, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process));
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
}

long RunForOutput(char* const* argv, char* output, size_t capacity, const timespec& deadline) {
  gCommandLine.AddProgram(argv[0]);
  for (char* const* argument = argv + 1; *argument; ++argument) gCommandLine.AddArgument(*argument);
  if (!gCommandLine.Widen()) return -1;
  SECURITY_ATTRIBUTES inherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end, write_end;
  if (!CreatePipe(&read_end, &write_end, &inherited, 0)) return -1;
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  const HANDLE null_device =
      CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_device;
  startup.hStdOutput = write_end;
  startup.hStdError = null_device;
  PROCESS_INFORMATION process = {};
  const bool started = CreateProcessW(nullptr, gCommandLine.wide, nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  // Only the program holds the write end now, so that the pipe ends with it.
  CloseHandle(write_end);
  if (null_device != INVALID_HANDLE_VALUE) CloseHandle(null_device);
  size_t size = 0;
  bool ended_output = false;
  while (started) {
    DWORD available = 0;
    if (!PeekNamedPipe(read_end, nullptr, 0, nullptr, &available, nullptr)) {
      ended_output = GetLastError() == ERROR_BROKEN_PIPE;
      break;
    }
    if (available == 0) {
      if (MillisecondsUntil(deadline) == 0) break;
      Sleep(1);
      continue;
    }
    char overflow[512];  // what does not fit is read and dropped, so that the program can end
    const bool full = size == capacity;
    DWORD n = 0;
    const DWORD want =
        static_cast<DWORD>(std::min<size_t>(available, full ? sizeof(overflow) : capacity - size));
    if (!ReadFile(read_end, full ? overflow : output + size, want, &n, nullptr)) break;
    if (!full) size += n;
  }
  CloseHandle(read_end);
  if (!started) return -1;
  DWORD status = 1;
  if (WaitForSingleObject(process.hProcess, ended_output ? MillisecondsUntil(deadline) : 0) !=
      WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    ended_output = false;
  }
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return ended_output && status == 0 ? static_cast<long>(size) : -1;
}

// ---------------------------------------------------------------------------------------------
// Memory, directories, waiting

const char kDirectorySeparator[] = "\\";

string UserDataDirectory() { return ShellFolder(CSIDL_APPDATA); }

int GetMemoryUsage() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return 0;
  return static_cast<int>(std::min<SIZE_T>(counters.WorkingSetSize, INT_MAX));
}

void MakeDirectory(const string& path) { _mkdir(path.c_str()); }

void WaitForProcessEnd() {
  for (;;) Sleep(INFINITE);
}
