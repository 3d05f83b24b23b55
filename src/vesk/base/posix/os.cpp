// vesk/base/posix/os: operating-system services and the low level of crash handling on Linux.
#include "vesk/base/os.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>   // the name of the thread that failed
#include <sys/random.h>  // unique dump file names
#include <sys/stat.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>  // sigabbrev_np, sigdescr_np
#include <exception>
#include <fstream>
#include <string_view>

#include "Plon/foundation/SignalStack.h"
#include "vesk/base/args.h"
#include "vesk/base/crash_guard.h"
#include "vesk/base/game_folder.h"
#include "vesk/base/os_common.h"
#include "vesk/base/util.h"

extern char** environ;

using std::string;

namespace {

string loc_exename;

bool Exists(const string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Start-up: where the running executable is, before the options are parsed.
void FindExeName(int* argc, char*** argv) {
  CHECK(*argc >= 1);
  char target[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", target, sizeof(target) - 1);
  if (length > 0 && Exists(string(target, length))) {
    loc_exename.assign(target, length);  // the file itself, not the link, for addr2line
  } else {
    loc_exename = (*argv)[0];
    if (!Exists(loc_exename)) loc_exename += ".exe";
  }
  GetExecutableSize();
}

const bool kExeNameRegistered = (RegisterInitializer(FindExeName, -100), true);

string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* user = getpwuid(getuid());
  return user && user->pw_dir ? user->pw_dir : "";
}

// An XDG base directory: the variable when it holds an absolute path, else the fallback.
string XdgDirectory(const char* variable, const char* fallback_under_home) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  return HomeDirectory() + fallback_under_home;
}

}  // namespace

int GetExecutableSize() {
  CHECK(loc_exename.size());
  struct stat info;
  if (stat(loc_exename.c_str(), &info) != 0) {
    SAFE_LOG("Couldn't stat file ", loc_exename, '\n');
    CHECK(0);
  }
  return static_cast<int>(std::min<off_t>(info.st_size, INT_MAX));
}

const char kDirectorySeparator[] = "/";

string UserDataDirectory() { return XdgDirectory("XDG_DATA_HOME", "/.local/share"); }

// ---------------------------------------------------------------------------------------------
// Memory, directories, waiting

int GetMemoryUsage() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<int>(std::min<long long>(resident * sysconf(_SC_PAGESIZE), INT_MAX));
}

void MakeDirectory(const string& path) { mkdir(path.c_str(), 0777); }

void WaitForProcessEnd() {
  for (;;) pause();
}

// ---------------------------------------------------------------------------------------------
// Temporary dump files

namespace {

string TempDirectoryFromEnvironment() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// The crash path does not read the environment, which another thread may be changing.
const PathText gStartupTempDirectory = PathText().Add(TempDirectoryFromEnvironment());

// Creates "<directory>/dnd<6 random letters>.tmp", a name no file has yet, open for writing.
int CreateDumpFileIn(std::string_view directory, PathText* path) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (getrandom(random, sizeof(random), GRND_NONBLOCK) != sizeof(random)) {
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      for (size_t i = 0; i < sizeof(random); ++i)
        random[i] = static_cast<unsigned char>((now.tv_nsec >> (5 * i)) + 7 * attempt + getpid());
    }
    char unique[sizeof(random)];
    for (size_t i = 0; i < sizeof(random); ++i) unique[i] = kLetters[random[i] % 62];
    *path = PathText();
    path->Add(directory, "/dnd", std::string_view(unique, sizeof(unique)), ".tmp");
    if (path->size() + 1 == PathText::kCapacity) return -1;  // cut off
    const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

string GetTempDumpPath() {
  PathText path;
  const int fd = CreateDumpFileIn(TempDirectoryFromEnvironment(), &path);
  if (fd < 0) return "";
  close(fd);
  return string(path.view());
}

int CreateTempDumpFile(PathText* path) {
  return CreateDumpFileIn(gStartupTempDirectory.view(), path);
}

// ---------------------------------------------------------------------------------------------
// Fault signals

// A fault (bad memory access, bus error, arithmetic or illegal instruction), an abort (the C
// library's heap checks, assert, std::abort) and a stack overflow are handled on the thread's
// signal stack and end in the same failed CHECK as every other fatal path. The fault's context
// is kept so that the trace starts where the fault happened.

namespace {

// Set only by the thread that handles the crash; every other one waits in ClaimCrash.
const ucontext_t* gFaultContext = nullptr;

// "the main thread "tolvane"", or "thread 4321 "input polling"".
FixedText<64> ThreadDescription() {
  char name[16] = {};
  prctl(PR_GET_NAME, name);
  FixedText<64> text;
  const pid_t thread = gettid();
  if (thread == getpid()) return text.Add("the main thread \"", name, '"');
  return text.Add("thread ", thread, " \"", name, '"');
}

// "SIGSEGV (Segmentation fault) at address 0x10 on the main thread "tolvane"".
LogText DescribeSignal(int signal_number, const siginfo_t& info) {
  const char* name = sigabbrev_np(signal_number);
  const char* description = sigdescr_np(signal_number);
  LogText text;
  text.Add("SIG", name ? name : "?", " (", description ? description : "unknown", ')');
  if (info.si_code <= 0 && info.si_pid != getpid())
    text.Add(" sent by process ", info.si_pid);
  else if (info.si_code > 0 && info.si_code != SI_KERNEL)  // a fault at an address
    text.Add(" at address 0x", Hex{reinterpret_cast<uintptr_t>(info.si_addr)});
  return text.Add(" on ", ThreadDescription().view());
}

// The C++ runtime's last resort: an exception that nothing caught, or one leaving a noexcept
// function.
void OnTerminate() {
  CHECK(0, "%s on %s", DescribeUncaughtException().c_str(), ThreadDescription().c_str());
}

// A reader of standard error (or of any pipe the game writes to) that leaves must not end the
// game: the write fails with EPIPE instead, which the log's streams handle. A handler that does
// nothing rather than SIG_IGN, which the programs the game starts would inherit.
void OnBrokenPipe(int) {}

void OnFaultSignal(int signal_number, siginfo_t* info, void* context) {
  // Claimed before anything is logged: from here on, lines are written without allocating, and a
  // failure of another thread waits for this report.
  ClaimCrash();
  gFaultContext = static_cast<const ucontext_t*>(context);
  CHECK(0, DescribeSignal(signal_number, *info).view());
}

// The main thread's, for good (never destroyed, so a fault while the program exits still has
// it); made in place, as a heap block that no one points to reads as a leak. The library's
// threads make their own.
alignas(SignalStack) unsigned char gMainThreadSignalStack[sizeof(SignalStack)];

void InstallCrashHandlers() {
  // A standard descriptor closed at start-up would be taken by the next file opened, which
  // would then receive the log: /dev/null keeps the place.
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDWR);
  new (gMainThreadSignalStack) SignalStack;
  struct sigaction action = {};
  action.sa_sigaction = OnFaultSignal;
  // SA_NODEFER: a fault inside crash handling comes back here and ends the process at once.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    sigaction(signal_number, &action, nullptr);
  struct sigaction broken_pipe = {};
  broken_pipe.sa_handler = OnBrokenPipe;
  broken_pipe.sa_flags = SA_RESTART;
  sigemptyset(&broken_pipe.sa_mask);
  sigaction(SIGPIPE, &broken_pipe, nullptr);
  std::set_terminate(OnTerminate);
}

const bool kCrashHandlersInstalled = (InstallCrashHandlers(), true);

}  // namespace

bool InFaultSignal() { return gFaultContext != nullptr; }

uintptr_t FaultingInstruction() {
#if defined(__x86_64__)
  return gFaultContext ? gFaultContext->uc_mcontext.gregs[REG_RIP] : 0;
#else
  return 0;
#endif
}

// ---------------------------------------------------------------------------------------------
// Starting programs

namespace {

// What every program start needs, made at start-up: building these allocates.
struct ProgramStart {
  // No signals blocked in the program, whichever the starting thread blocks (a crash handler's
  // or a library's thread).
  posix_spawnattr_t attributes;
  // For RunForOutput: standard output is the descriptor `output_fd`, where the pipe's write end
  // is put just before each start, and standard error is /dev/null.
  int output_fd = -1;
  posix_spawn_file_actions_t output_actions;

  ProgramStart() {
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    output_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);  // a number of our own from now on
    posix_spawn_file_actions_init(&output_actions);
    posix_spawn_file_actions_adddup2(&output_actions, output_fd, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&output_actions, output_fd);
    posix_spawn_file_actions_addopen(&output_actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
};

ProgramStart gProgramStart;

// Waits for the program to end until the deadline, then kills it. True if it exited with 0.
bool EndedWell(pid_t pid, const timespec& deadline) {
  int status = 0;
  pid_t ended;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && MillisecondsUntil(deadline) > 0) {
    const timespec millisecond = {0, 1000000};
    nanosleep(&millisecond, nullptr);
  }
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
  }
  return ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void SpawnProcess(const char* program, const std::string_view* params, size_t num_params) {
  using std::count;  // the check's text reads as it always has
  SAFE_LOG(program, '\n');
  ProgramArguments<8192, 16> arguments;
  CHECK(arguments.Add(program));
  for (size_t i = 0; i < num_params; ++i) {
    // Kept from the quoted command lines of other platforms, where a quote would split it.
    CHECK(count(params[i].begin(), params[i].end(), '"') == 0);
    CHECK(arguments.Add(params[i]));
  }
  pid_t pid;
  CHECK(posix_spawnp(&pid, program, nullptr, &gProgramStart.attributes, arguments.argv(),
                     environ) == 0);
}

long RunForOutput(char* const* argv, char* output, size_t capacity, const timespec& deadline) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  dup2(ends[1], gProgramStart.output_fd);  // without close-on-exec: the program gets it
  close(ends[1]);
  pid_t pid;
  const bool started = posix_spawnp(&pid, argv[0], &gProgramStart.output_actions,
                                    &gProgramStart.attributes, argv, environ) == 0;
  // /dev/null there again, so that the pipe ends with the program.
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  dup3(null_fd, gProgramStart.output_fd, O_CLOEXEC);
  close(null_fd);
  size_t size = 0;
  bool ended_output = false;
  while (started) {
    pollfd readable = {ends[0], POLLIN, 0};
    const int ready = poll(&readable, 1, MillisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char overflow[512];  // what does not fit is read and dropped, so that the program can end
    const bool full = size == capacity;
    const ssize_t n = full ? read(ends[0], overflow, sizeof(overflow))
                           : read(ends[0], output + size, capacity - size);
    if (n > 0 && !full) size += static_cast<size_t>(n);
    if (n == 0) ended_output = true;
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  close(ends[0]);
  if (!started) return -1;
  const bool ended_well = EndedWell(pid, ended_output ? deadline : timespec{});
  return ended_output && ended_well ? static_cast<long>(size) : -1;
}

// ---------------------------------------------------------------------------------------------
// The desktop

string GetDesktopDirectory() {
  string home = HomeDirectory();
  string desktop = home + "/Desktop";
  // user-dirs.dirs holds shell assignments such as XDG_DESKTOP_DIR="$HOME/Desktop".
  std::ifstream dirs(XdgDirectory("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs");
  const string key = "XDG_DESKTOP_DIR=\"";
  string line;
  while (std::getline(dirs, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    size_t end = line.find('"', key.size());
    if (end == string::npos) continue;
    string value = line.substr(key.size(), end - key.size());
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/') desktop = value;
  }
  while (desktop.size() > 1 && desktop.back() == '/') desktop.pop_back();
  return desktop;
}

// ---------------------------------------------------------------------------------------------
// The process and its threads

const string& GetExeName() { return loc_exename; }

long CurrentThreadId() { return gettid(); }

void ExitAtOnce(int status) { _exit(status); }
