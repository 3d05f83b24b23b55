// vesk/os: operating-system services and the low level of crash handling on Linux.
#include "vesk/os.h"

#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>

#include "vesk/args.h"
#include "vesk/parse.h"
#include "vesk/util.h"

extern char** environ;

using std::count;
using std::string;
using std::vector;

namespace {

string loc_exename;
const string directory_delimiter = "/";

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

string GetExeName() { return loc_exename; }

int GetExecutableSize() {
  CHECK(loc_exename.size());
  struct stat info;
  if (stat(loc_exename.c_str(), &info) != 0) {
    LOG("Couldn't stat file %s\n", loc_exename.c_str());
    CHECK(0);
  }
  return static_cast<int>(std::min<off_t>(info.st_size, INT_MAX));
}

string GetConfigDirectory() {
  return XdgDirectory("XDG_DATA_HOME", "/.local/share") + directory_delimiter + "Tol Vane" +
         directory_delimiter;
}

void MakeConfigDirectory() {
  CHECK(directory_delimiter.size() == 1);
  string directory = GetConfigDirectory();
  string path = directory.compare(0, 1, directory_delimiter) == 0 ? directory_delimiter : "";
  for (const string& component : Tokenize(directory, directory_delimiter)) {
    if (!path.empty() && path != directory_delimiter) path += directory_delimiter;
    path += component;
    MakeDirectory(path);
  }
}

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

string GetTempDumpPath() {
  const char* tmp = std::getenv("TMPDIR");
  string pattern = string(tmp && *tmp ? tmp : "/tmp") + "/dndXXXXXX.tmp";
  string path = pattern;
  int fd = mkstemps(&path[0], 4);  // created exclusively: no other file can take the name
  if (fd < 0) return "";
  close(fd);
  return path;
}

void SpawnProcess(const string& program, const vector<string>& params) {
  LOG("%s\n", program.c_str());
  vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (size_t i = 0; i < params.size(); ++i) {
    // Kept from the quoted command lines of other platforms, where a quote would split it.
    CHECK(count(params[i].begin(), params[i].end(), '"') == 0);
    argv.push_back(const_cast<char*>(params[i].c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid;
  CHECK(posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0);
}

int GetMemoryUsage() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<int>(std::min<long long>(resident * sysconf(_SC_PAGESIZE), INT_MAX));
}

void MakeDirectory(const string& path) { mkdir(path.c_str(), 0777); }

namespace {

// Runs a program with an argument vector and appends its standard output to *lines, one string
// per line. False when it cannot be started or does not exit with status 0.
bool RunForLines(const vector<string>& args, vector<string>* lines) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  vector<char*> argv;
  for (const string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  string output;
  char chunk[4096];
  for (ssize_t n; spawned == 0 && (n = read(pipe_ends[0], chunk, sizeof(chunk))) != 0;) {
    if (n > 0) output.append(chunk, n);
    else if (errno != EINTR) break;
  }
  close(pipe_ends[0]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return false;
  size_t begin = 0;
  for (size_t end; (end = output.find('\n', begin)) != string::npos; begin = end + 1)
    lines->push_back(output.substr(begin, end - begin));
  return true;
}

// --- Fault signals -----------------------------------------------------------------------
// A fault (bad memory access, bus error, arithmetic or illegal instruction), stack overflow
// included, is handled on a stack of its own and ends in the same failed CHECK as every other
// fatal path. The faulting context is kept so that the trace starts where the fault happened.

ucontext_t* gFaultContext = nullptr;

// The interrupted program counter, or 0 where the architecture is not known here.
uintptr_t FaultAddress(const ucontext_t* context) {
#if defined(__x86_64__)
  return context->uc_mcontext.gregs[REG_RIP];
#else
  return 0;
#endif
}

void OnFaultSignal(int, siginfo_t*, void* context) {
  gFaultContext = static_cast<ucontext_t*>(context);
  CHECK(0);
}

void InstallFaultHandlers() {
  // Crash handling formats, writes files and starts programs: give it room.
  static char alternate_stack[1 << 20];
  stack_t stack = {};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof(alternate_stack);
  sigaltstack(&stack, nullptr);
  struct sigaction action = {};
  action.sa_sigaction = OnFaultSignal;
  // SA_NODEFER: a fault inside crash handling comes back here and ends the process at once.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
    sigaction(signal_number, &action, nullptr);
  // The first backtrace() loads the unwinder, which must not happen inside a fault.
  void* warm_up[1];
  backtrace(warm_up, 1);
}

const bool kFaultHandlersInstalled = (InstallFaultHandlers(), true);

}  // namespace

bool InFaultSignal() { return gFaultContext != nullptr; }

// --- Stack traces ------------------------------------------------------------------------

vector<uintptr_t> CaptureStack() {
  void* frames[128];
  int depth = backtrace(frames, 128);
  vector<uintptr_t> stack;
  for (int i = 0; i < depth; ++i) stack.push_back(reinterpret_cast<uintptr_t>(frames[i]));
  if (gFaultContext) {
    // Drop the frames of the handler itself: the trace starts at the faulting instruction.
    uintptr_t fault = FaultAddress(gFaultContext);
    auto at_fault = std::find(stack.begin(), stack.end(), fault);
    if (at_fault != stack.end()) {
      stack.erase(stack.begin(), at_fault);
    } else {
      stack.assign(1, fault);
    }
  }
  return stack;
}

namespace {

// The loaded file that holds an address, and the address as that file's tools number it.
struct ModuleAddress {
  string file;
  uintptr_t address;
};

ModuleAddress FindModule(uintptr_t address) {
  struct Search {
    uintptr_t address;
    ModuleAddress found;
  } search = {address, {"", address}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
          if (segment.p_type != PT_LOAD || s->address < begin ||
              s->address >= begin + segment.p_memsz)
            continue;
          s->found = {info->dlpi_name, s->address - info->dlpi_addr};
          return 1;
        }
        return 0;
      },
      &search);
  if (search.found.file.empty()) search.found.file = GetExeName();  // the executable itself
  return search.found;
}

// addr2line's (function, location) for every address, asking once per loaded file. A return
// address is looked up one byte back, inside the call it returns from.
bool Addr2Line(const vector<uintptr_t>& stack, vector<string>* functions,
               vector<string>* locations) {
  std::map<string, vector<size_t>> by_module;
  vector<uintptr_t> lookup(stack.size());
  for (size_t i = 0; i < stack.size(); ++i) {
    bool exact = i == 0 && gFaultContext;
    ModuleAddress module = FindModule(stack[i] - (exact ? 0 : 1));
    by_module[module.file].push_back(i);
    lookup[i] = module.address;
  }
  functions->assign(stack.size(), "??");
  locations->assign(stack.size(), "??:0");
  for (const auto& module : by_module) {
    vector<string> args = {"addr2line", "-f", "-e", module.first};
    for (size_t i : module.second) args.push_back(Format("%" PRIxPTR, lookup[i]));
    vector<string> lines;
    if (!RunForLines(args, &lines) || lines.size() < 2 * module.second.size()) return false;
    for (size_t k = 0; k < module.second.size(); ++k) {
      (*functions)[module.second[k]] = lines[2 * k];
      (*locations)[module.second[k]] = lines[2 * k + 1];
    }
  }
  return true;
}

}  // namespace

void PrintStackTrace(bool symbolise) {
  vector<uintptr_t> stack = CaptureStack();
  if (!symbolise) {
    for (uintptr_t address : stack) LOG("  %08" PRIxPTR, address);
    LOG("\n");
    return;
  }
  vector<string> functions, locations;
  if (!Addr2Line(stack, &functions, &locations)) {
    LOG("Couldn't call addr2line\n");
    return;
  }
  vector<string> args = {"c++filt", "-n", "-s", "gnu-v3"};
  args.insert(args.end(), functions.begin(), functions.end());
  vector<string> names;
  if (!RunForLines(args, &names) || names.size() < functions.size()) {
    LOG("Couldn't call c++filt\n");
    return;
  }
  for (size_t i = 0; i < stack.size(); ++i)
    LOG("  %s - %s", locations[i].c_str(), names[i].c_str());
  LOG("\n");
}
