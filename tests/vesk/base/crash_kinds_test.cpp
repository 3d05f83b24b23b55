// Every kind of crash as the player meets it: the real executable running a game that crashes
// that way at its third frame, with a data/reporter that records its arguments. Each must end by
// itself with status 1, log the crash and its stack, write a dump with the log, and start the
// reporter; a closed standard error must not end the game at all.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "vesk/base/crash_game.h"

namespace {

// The scripts' side of every game here: FFI access to the C library, and crash() called at the
// third frame, when the window and the input polling thread run.
const char kCrashAtThirdFrame[] = R"lua(
ffi = require("ffi")
C = ffi.C
local frames = 0
function UI_Loop()
  frames = frames + 1
  if frames == 3 then
    print("crashing now")
    crash()
  end
end
)lua";

// SIGSEGV with the C library allocator's lock held: malloc_stats() prints with the main arena
// locked, to a standard error replaced by a stream whose write function faults. Around it, the
// proof that the lock is held: a thread whose last step needs it finishes outside malloc_stats
// and is still waiting inside. A hot loop first has LuaJIT register unwind tables for the code it
// compiles, which the crash handler's stack walk must not have to sort.
const char kFaultWithTheAllocatorsLockHeld[] = R"lua(
ffi.cdef[[
  typedef struct FILE FILE;
  typedef struct { void* read; void* write; void* seek; void* close; } cookie_io_functions_t;
  FILE* fopencookie(void* cookie, const char* mode, cookie_io_functions_t io);
  FILE* fopen(const char* path, const char* mode);
  int fclose(FILE* stream);
  void flockfile(FILE* stream);
  void funlockfile(FILE* stream);
  int setvbuf(FILE* stream, char* buffer, int mode, size_t size);
  extern FILE* stderr;
  void malloc_stats(void);
  int mallopt(int parameter, int value);
  typedef unsigned long pthread_t;
  int pthread_create(pthread_t* thread, const void* attributes, void* start, void* argument);
  int pthread_tryjoin_np(pthread_t thread, void** result);
  int usleep(unsigned microseconds);
  long write(int fd, const char* text, size_t size);
]]
local function say(text) C.write(2, text .. "\n", #text + 1) end
-- A thread that closes a stream as soon as it may lock it; closing ends in free(), which takes
-- the allocator's lock.
local function start_closer()
  local stream = C.fopen("/dev/null", "w")
  C.flockfile(stream)
  local thread = ffi.new("pthread_t[1]")
  C.pthread_create(thread, nil, ffi.cast("void*", ffi.cast("int(*)(FILE*)", C.fclose)), stream)
  return stream, thread[0]
end
-- 0 when the closer is done 200 ms after it may go on, 16 (EBUSY) while it still waits.
local function let_it_close(stream, thread)
  C.funlockfile(stream)
  C.usleep(200000)
  return C.pthread_tryjoin_np(thread, nil)
end
function crash()
  C.mallopt(-8, 1)  -- M_ARENA_MAX: every thread allocates from the main arena
  local sum = 0
  for i = 1, 100000 do sum = sum + i % 7 end
  jit.off()  -- from here on nothing is compiled: compiling allocates, which the lock would stop
  local stream, thread = start_closer()
  say("closer outside malloc_stats: " .. let_it_close(stream, thread))
  -- The faulting stream is made before the second closer starts: fclose takes the C library's
  -- list of streams before the stream's own lock, so a closer waiting for its stream holds that
  -- list, which making a stream needs (it hung here when the closer ran first).
  local io = ffi.new("cookie_io_functions_t")
  io.write = ffi.cast("void*", ffi.cast("long(*)(void*, const char*, size_t)", function()
    say("closer inside malloc_stats: " .. let_it_close(stream, thread))
    return ffi.cast("int*", 16)[0]
  end))
  local faulting = C.fopencookie(nil, "w", io)
  C.setvbuf(faulting, nil, 2, 0)  -- unbuffered: the first line reaches the write function
  stream, thread = start_closer()
  C.stderr = faulting
  C.malloc_stats()
end
)lua";

// Heap corruption that the C library catches and aborts on.
const char kDoubleFree[] = R"lua(
ffi.cdef[[ void* malloc(size_t size); void free(void* block); ]]
function crash()
  local block = C.malloc(64)
  C.free(block)
  C.free(block)
end
)lua";

// A C++ exception that nothing catches, thrown on a thread the game starts.
const char kUncaughtException[] = R"lua(
ffi.cdef[[
  typedef unsigned long pthread_t;
  int pthread_create(pthread_t* thread, const void* attributes, void* start, void* argument);
  void _ZSt21__throw_runtime_errorPKc(const char* what);  // std::__throw_runtime_error
  int usleep(unsigned microseconds);
]]
function crash()
  local thread = ffi.new("pthread_t[1]")
  local throw = ffi.cast("void(*)(const char*)", C._ZSt21__throw_runtime_errorPKc)
  C.pthread_create(thread, nil, ffi.cast("void*", throw),
                   ffi.cast("void*", "thrown where nothing catches it"))
  C.usleep(5000000)
end
)lua";

// The input polling thread's stack overflowing: a SIGUSR1 handler that raises SIGUSR1 again at
// once piles signal frames onto that thread's stack until it is gone.
const char kPollingThreadOverflow[] = R"lua(
ffi.cdef[[
  int raise(int signal);
  long syscall(long number, ...);
  int getpid(void);
  struct glibc_sigaction { void* handler; unsigned long mask[16]; int flags; void* restorer; };
  int sigaction(int signal, const struct glibc_sigaction* action, void* old);
  int usleep(unsigned microseconds);
]]
local function polling_thread()
  local tasks = "/proc/" .. C.getpid() .. "/task/"
  local list = io.popen("ls " .. tasks)
  for tid in list:lines() do
    local comm = io.open(tasks .. tid .. "/comm")
    if comm and comm:read("*l") == "input polling" then
      list:close()
      return tonumber(tid)
    end
  end
end
function crash()
  local action = ffi.new("struct glibc_sigaction")
  action.handler = ffi.cast("void*", ffi.cast("int(*)(int)", C.raise))
  action.flags = 0x40000000  -- SA_NODEFER
  C.sigaction(10, action, nil)
  local long = function(n) return ffi.cast("long", n) end
  C.syscall(long(234), long(C.getpid()), long(polling_thread()), long(10))  -- tgkill
  C.usleep(5000000)
end
)lua";

// A plain fault of the scripts' own, with every line before it kept in the dump.
const char kScriptFault[] = R"lua(
function crash()
  for i = 1, 50 do print("line " .. i) end
  return ffi.cast("int*", 16)[0]
end
)lua";

struct CrashKind {
  const char* name;
  const char* scripts;
  // The line after the failed check's "Error at", which names what happened and where.
  const char* cause;
  // Text the run shows besides the log, if any.
  const char* also_shown;
  // AddressSanitizer replaces the allocator, and with it what this kind of crash needs.
  bool needs_the_c_librarys_allocator;
};

const CrashKind kCrashKinds[] = {
    {"FaultWithTheAllocatorsLockHeld", kFaultWithTheAllocatorsLockHeld,
     "SIGSEGV \\(Segmentation fault\\) at address 0x10 on the main thread \"tolvane\"",
     "closer outside malloc_stats: 0\ncloser inside malloc_stats: 16\n", true},
    {"DoubleFree", kDoubleFree, "SIGABRT \\(Aborted\\) on the main thread \"tolvane\"",
     "free(): double free detected", true},
    {"UncaughtException", kUncaughtException,
     "Uncaught exception std::runtime_error: thrown where nothing catches it on thread [0-9]+ "
     "\"tolvane\"",
     "", false},
    {"PollingThreadOverflow", kPollingThreadOverflow,
     "SIGSEGV \\(Segmentation fault\\) on thread [0-9]+ \"input polling\"", "", false},
};

void PrintTo(const CrashKind& kind, std::ostream* out) { *out << kind.name; }

// The log lines of `text` (those that start with "["), each with its trailing newlines made one:
// what the dump holds of the log, without what else the run printed on standard error.
std::string LogLinesOf(const std::string& text) {
  std::string lines;
  std::istringstream in(CollapseBlankLines(text));
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] == '[') lines += line + "\n";
  return lines;
}

// Seconds since start of the log line that holds `text`, -1 if there is none.
double SecondsAt(const std::string& log, const std::string& text) {
  const size_t at = log.find(text);
  if (at == std::string::npos) return -1;
  const std::string line = log.substr(log.rfind('\n', at) + 1);
  std::smatch time;
  return std::regex_search(line, time, std::regex("^\\[ *[0-9]+f +([0-9.]+)s")) ? std::stod(time[1])
                                                                                : -1;
}

class CrashKindTest : public ::testing::TestWithParam<CrashKind> {};

TEST_P(CrashKindTest, EndsWithStatusOneADumpAndTheReporter) {
  const CrashKind& kind = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  if (kind.needs_the_c_librarys_allocator)
    GTEST_SKIP() << "AddressSanitizer owns the allocator: this crash cannot happen under it";
#endif
  CrashGame game;
  game.WriteScripts(std::string(kCrashAtThirdFrame) + kind.scripts);
  ProcessResult r = game.Run({});
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(r.signal, 0);
  EXPECT_NE(r.err.find(kind.also_shown), std::string::npos) << r.err;

  std::smatch failure;
  ASSERT_TRUE(std::regex_search(
      r.err, failure,
      std::regex(std::string("\\] Error at (vesk/os.cpp):([0-9]+) - 0\n\n[^\n]*\\] ") + kind.cause +
                 "\n[^\n]*\\] End of stack\n")))
      << r.err;
  EXPECT_TRUE(std::regex_search(r.err, kTraceLine)) << r.err;
  // Ended by itself, well within the watchdog's limit.
  const double crashed = SecondsAt(r.err, "] Error at vesk/os.cpp");
  EXPECT_GE(crashed, 0);
  EXPECT_LT(SecondsAt(r.err, "] data/reporter") - crashed, 10.0) << r.err;

  std::smatch wrote;
  ASSERT_TRUE(std::regex_search(r.err, wrote, std::regex("Wrote debug dump to ([^\n]+)\n")))
      << r.err;
  const std::string dump = ReadFile(wrote[1]);
  EXPECT_NE(dump.find("] crashing now\n"), std::string::npos) << dump;
  EXPECT_TRUE(std::regex_search(dump, kTraceLine)) << dump;
  EXPECT_EQ(dump, LogLinesOf(LogBefore(r.err, "Wrote debug dump to")));

  struct stat exe;
  ASSERT_EQ(stat(TolvaneExe().c_str(), &exe), 0);
  EXPECT_EQ(game.ReporterArgs(),
            (std::vector<std::string>{"tol_vane", wrote[1], "tol_vane-1.1-cygwin", failure[1],
                                      failure[2], std::to_string(exe.st_size)}));
}

INSTANTIATE_TEST_SUITE_P(CrashKinds, CrashKindTest, ::testing::ValuesIn(kCrashKinds),
                         [](const ::testing::TestParamInfo<CrashKind>& info) {
                           return std::string(info.param.name);
                         });

// The reader of standard error leaves after the first line: the game plays on to its own end.
TEST(CrashKinds, StandardErrorClosedByItsReaderLetsTheGameRunToItsEnd) {
  CrashGame game;
  game.WriteScripts(R"lua(
local frames = 0
function UI_Loop()
  frames = frames + 1
  print("frame " .. frames)
  if frames == 30 then
    io.open("ran to the end", "w"):close()
    TriggerExit()
  end
end
)lua");
  ProcessResult r = game.RunThrough("\"$0\" \"$@\" 2>&1 | head -1; exit ${PIPESTATUS[0]}", {});
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_TRUE(FileExists(game.root + "/ran to the end"));
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  EXPECT_EQ(game.DumpCount(), 0);
}

// Standard error on a full disk, or closed from the start, takes no line; the dump still holds
// every one.
TEST(CrashKinds, StandardErrorThatTakesNothingLosesNoLineOfTheDump) {
  for (const char* redirection : {"2>/dev/full", "2>&-"}) {
    SCOPED_TRACE(redirection);
    CrashGame game;
    game.WriteScripts(std::string(kCrashAtThirdFrame) + kScriptFault);
    ProcessResult r = game.RunThrough(std::string("exec \"$0\" \"$@\" ") + redirection, {});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1);
    const std::vector<std::string> dumps = game.Dumps();
    ASSERT_EQ(dumps.size(), 1u);
    const std::string dump = ReadFile(dumps[0]);
    for (int i = 1; i <= 50; ++i)
      EXPECT_NE(dump.find("] line " + std::to_string(i) + "\n"), std::string::npos) << i;
    EXPECT_TRUE(std::regex_search(
        dump, std::regex("\\] Error at vesk/os.cpp:208 - 0\n[^\n]*\\] SIGSEGV [^\n]*\n"
                         "[^\n]*\\] End of stack\n[^\n]*\\]   [0-9a-f]{8,}\n")))
        << dump;
    const std::vector<std::string> reporter = game.ReporterArgs();
    ASSERT_EQ(reporter.size(), 6u);
    EXPECT_EQ(reporter[1], dumps[0]);
  }
}

// The script fault's game with --addr2line and, first on PATH, an addr2line that does what
// `behaviour` (shell commands) says.
ProcessResult RunWithFakeAddr2Line(const CrashGame& game, const std::string& behaviour) {
  game.WriteScripts(std::string(kCrashAtThirdFrame) + kScriptFault);
  WriteFile(game.root + "/bin/addr2line", "#!/bin/sh\n" + behaviour + "\n");
  chmod((game.root + "/bin/addr2line").c_str(), 0755);
  const char* path = std::getenv("PATH");
  return game.Run({"--addr2line"},
                  {"PATH=" + game.root + "/bin:" + (path ? path : "/usr/bin:/bin")});
}

// A second fault while the first is handled (sent here by the symboliser the handler waits for)
// ends the process at once: no dump, no reporter.
TEST(CrashKinds, SecondFaultInsideTheCrashPathEndsAtOnce) {
  CrashGame game;
  ProcessResult r = RunWithFakeAddr2Line(game, "kill -SEGV $PPID\nsleep 1");
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.signal, 0);
  EXPECT_TRUE(std::regex_search(
      r.err, std::regex("\\] End of stack\n\n[^\n]*\\] Error at vesk/os.cpp:208 - 0\n\n"
                        "[^\n]*\\] SIGSEGV \\(Segmentation fault\\) sent by process [0-9]+ on the "
                        "main thread \"tolvane\"\n[^\n]*\\] Error in crash handling somewhere, "
                        "terminating extremely abruptly\n$")))
      << r.err;
  EXPECT_EQ(game.DumpCount(), 0);
  EXPECT_FALSE(FileExists(game.root + "/reporter-args"));
}

// A symboliser that does not end costs the trace its names, not the dump or the reporter.
TEST(CrashKinds, SymboliserThatHangsCostsOnlyTheNames) {
  CrashGame game;
  ProcessResult r = RunWithFakeAddr2Line(game, "exec sleep 60");
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("] End of stack\n\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("] Couldn't call addr2line\n"), std::string::npos) << r.err;
  EXPECT_EQ(game.DumpCount(), 1);
  EXPECT_EQ(game.ReporterArgs().size(), 6u);
  EXPECT_LT(SecondsAt(r.err, "] data/reporter") - SecondsAt(r.err, "] Error at"), 10.0);
}

}  // namespace
