// The debug stack, the dump writer and the fault handlers, in death tests: each case runs in a
// forked copy of this program, which ends in the crash handler as the host would.
#include "vesk/base/debug.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/process.h"
#include "vesk/base/args.h"
#include "vesk/base/debug_911_on.h"
#include "vesk/base/host_log.h"
#include "vesk/base/util.h"

namespace {

// The host's start-up as far as crash handling needs it: its log, the executable's name, and
// the options given here.
void StartLikeTheHost(std::vector<std::string> options) {
  InstallHostLogging();
  SetSettingsFile("");
  options.insert(options.begin(), "program");
  std::vector<char*> argv;
  for (std::string& option : options) argv.push_back(&option[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(options.size());
  char** argv_pointer = argv.data();
  RunInitializers(&argc, &argv_pointer);
}

TEST(DebugStackDeathTest, EntriesArePrintedInnermostFirstBeforeTheTrace) {
  EXPECT_EXIT(
      {
        StartLikeTheHost({"--noreport"});
        StackString outer("loading level 3");
        StackString inner("reading tile 7");
        CHECK(1 + 1 == 3);
      },
      ::testing::ExitedWithCode(1),
      "Error at [^\n]*debug_stack_test.cpp:[0-9]+ - 1 \\+ 1 == 3\n\n"
      "[^\n]*\\] Stack entry:\n\n[^\n]*\\]   reading tile 7\n"
      "[^\n]*\\] Stack entry:\n\n[^\n]*\\]   loading level 3\n"
      "[^\n]*\\] End of stack\n\n[^\n]*\\]   [0-9a-f]{8,}\n");
}

TEST(DebugStackDeathTest, DestroyingOutOfOrderFailsItsCheckAndStillEndsCleanly) {
  EXPECT_EXIT(
      {
        StartLikeTheHost({"--noreport"});
        auto* outer = new StackString("outer");
        StackString inner("inner");
        delete outer;
      },
      ::testing::ExitedWithCode(1),
      "Error at vesk/debug.cpp:22 - dbgstack.back\\(\\) == this\n\n"
      "[^\n]*\\] Stack entry:\n\n[^\n]*\\]   inner\n"
      "[^\n]*\\] Stack entry:\n\n"
      "[^\n]*\\] End of stack\n");
}

TEST(DebugStackDeathTest, LibraryAssertionEndsInTheCrashHandler) {
  EXPECT_EXIT(
      {
        StartLikeTheHost({"--noreport"});
        ASSERT(2 < 1);
      },
      ::testing::ExitedWithCode(1),
      "FATAL EXPLOSION OF FAILURE: Assertion failed on line #[0-9]+ of file [^\n]*:\n\n2 < 1\\.\n"
      "[^\n]*Error at vesk/host_log.cpp:[0-9]+ - 0\n\n[^\n]*\\] End of stack\n");
}

// The fault handler's check, the line that names the signal and the thread, and the empty debug
// stack: what every fault on the main thread logs before its trace.
const std::string kFaultOnTheMainThread =
    "Error at vesk/os.cpp:208 - 0\n\n"
    "[^\n]*\\] SIGSEGV \\(Segmentation fault\\) at address 0x[0-9a-f]+ on the main thread "
    "\"[^\"]+\"\n"
    "[^\n]*\\] End of stack\n\n";

// Reads memory that is mapped without access rights: a real fault, which sanitizers leave to
// the signal handlers.
__attribute__((noinline)) int TouchForbiddenPage() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return *static_cast<volatile int*>(page);
}

TEST(FaultDeathTest, FaultIsReportedAtItsLineAndTheTraceStartsAtTheFault) {
  EXPECT_EXIT(
      {
        StartLikeTheHost({"--noreport", "--addr2line"});
        TouchForbiddenPage();
      },
      ::testing::ExitedWithCode(1),
      kFaultOnTheMainThread +
          "[^\n]*\\]   [^\n]*debug_stack_test.cpp:[0-9]+[^\n]* - [^\n]*TouchForbiddenPage\\(\\)");
}

// Recurses until the stack runs out.
__attribute__((noinline)) int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  return depth < 0 ? 0 : Recurse(depth + 1) + frame[0];
}

TEST(FaultDeathTest, StackOverflowIsCaughtOnTheAlternateStack) {
  EXPECT_EXIT(
      {
        StartLikeTheHost({"--noreport", "--addr2line"});
        Recurse(0);
      },
      ::testing::ExitedWithCode(1),
      kFaultOnTheMainThread +
          "[^\n]*\\]   [^\n]*debug_stack_test.cpp:[0-9]+[^\n]* - [^\n]*Recurse\\(int\\)");
}

TEST(FaultDeathTest, UnsymbolisedTraceIsOneAddressPerFrame) {
  EXPECT_EXIT(
      {
        StartLikeTheHost({"--noreport"});
        TouchForbiddenPage();
      },
      ::testing::ExitedWithCode(1),
      kFaultOnTheMainThread + "([^\n]*\\]   [0-9a-f]{8,}\n){3,}[^\n]*\\] \n\n$");
}

// A printer that runs `action`: ways for crash handling itself to go wrong.
class ActionPrinter : public StackPrinter {
 public:
  explicit ActionPrinter(void (*action)()) : action_(action) {}
  void Print() override { action_(); }

 private:
  void (*action_)();
};

TEST(CrashHandlerDeathTest, FaultInsideCrashHandlingEndsAtOnce) {
  EXPECT_EXIT(
      {
        StartLikeTheHost({"--noreport"});
        ActionPrinter faulting([] { TouchForbiddenPage(); });
        CHECK(1 + 1 == 3);
      },
      ::testing::ExitedWithCode(1),
      "\\] Stack entry:\n\n[^\n]*\\] Error at vesk/os.cpp:208 - 0\n\n[^\n]*\\] SIGSEGV [^\n]*\n"
      "[^\n]*\\] Error in crash handling somewhere, terminating extremely abruptly\n$");
}

// Another thread that fails while the first failure is reported waits for the end: the first
// report is whole, and nothing of the second is logged.
TEST(CrashHandlerDeathTest, AnotherThreadsFailureWaitsForTheFirstReport) {
  EXPECT_EXIT(
      {
        StartLikeTheHost({"--noreport"});
        ActionPrinter second_failure([] {
          std::thread([] { CHECK(2 + 2 == 5); }).detach();
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        CHECK(1 + 1 == 3);
      },
      ::testing::ExitedWithCode(1),
      "1 \\+ 1 == 3\n\n[^\n]*\\] Stack entry:\n\n[^\n]*\\] End of stack\n\n"
      "([^\n]*\\]   [0-9a-f]{8,}\n)+[^\n]*\\] \n\n$");
}

// Crash handling that never ends (here a printer that waits for good) is ended by the watchdog.
TEST(CrashHandlerDeathTest, StuckCrashHandlingEndsWhenTheWatchdogFires) {
  EXPECT_EXIT(
      {
        StartLikeTheHost({"--noreport"});
        ActionPrinter stuck([] {
          for (;;) pause();
        });
        CHECK(1 + 1 == 3);
      },
      ::testing::ExitedWithCode(1),
      "\\] Stack entry:\n\nCrash handling did not finish within 8 seconds: the game ends here\n$");
}

TEST(DebugDump, WritesEachHistoryLineOnceWithOneNewline) {
  HostLogCallback("[a.cpp:1] plain\n");
  HostLogCallback("[a.cpp:2] message with its own newline\n\n");
  HostLogCallback("\n\n\n");
  std::string path = WriteDebugDump();
  ASSERT_FALSE(path.empty());
  std::string dump = ReadFile(path);
  EXPECT_NE(dump.find("[a.cpp:1] plain\n[a.cpp:2] message with its own newline\n\n"),
            std::string::npos)
      << dump;
  EXPECT_EQ(dump.substr(dump.size() - 2), "\n\n");
  unlink(path.c_str());
}

}  // namespace
