// Thread start, stop requests, joining, the running-thread assertions, and the recursive Mutex.
#include "Plon/foundation/Thread.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

#include "Plon/foundation/SignalStack.h"

namespace {

// Counts passes until a stop is requested, sleeping 10 ms per pass like the polling thread.
class PollingThread : public Thread {
 public:
  std::atomic<int> passes{0};

 protected:
  void Run() override {
    while (!IsStopRequested()) {
      ++passes;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
};

// Returns at once.
class OneShotThread : public Thread {
 public:
  std::atomic<int> runs{0};

 protected:
  void Run() override { ++runs; }
};

void RouteFatalErrorsToStderr() {
  SetFatalErrorHandler([](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); },
                       false);
}

TEST(Thread, JoinOnNeverStartedThreadReturnsAtOnce) {
  OneShotThread thread;
  thread.Join();
  EXPECT_EQ(thread.runs, 0);
  EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, StopEndsPollingLoopWithinOnePass) {
  PollingThread thread;
  thread.Start();
  while (thread.passes == 0) std::this_thread::yield();
  EXPECT_TRUE(thread.IsRunning());
  auto begin = std::chrono::steady_clock::now();
  thread.Stop();
  auto waited = std::chrono::steady_clock::now() - begin;
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_TRUE(thread.IsStopRequested());
  // One 10 ms sleep plus scheduling slack on a loaded machine.
  EXPECT_LT(waited, std::chrono::milliseconds(1000));
}

TEST(Thread, CanBeStartedAgainAfterRunReturnedAndClearsStopRequest) {
  OneShotThread thread;
  thread.RequestStop();
  thread.Start();
  EXPECT_FALSE(thread.IsStopRequested());
  thread.Join();
  thread.Start();
  thread.Join();
  EXPECT_EQ(thread.runs, 2);
}

// Records what the system says about the thread it runs on.
class ProbeThread : public Thread {
 public:
  ProbeThread() : Thread("probe thread") {}
  std::string name;
  stack_t signal_stack = {};

 protected:
  void Run() override {
    char buffer[16] = {};
    prctl(PR_GET_NAME, buffer);
    name = buffer;
    sigaltstack(nullptr, &signal_stack);
  }
};

TEST(Thread, RunsUnderItsNameWithASignalStackOfItsOwn) {
  stack_t before = {};
  sigaltstack(nullptr, &before);
  ProbeThread thread;
  thread.Start();
  thread.Join();
  EXPECT_EQ(thread.name, "probe thread");
  EXPECT_EQ(thread.signal_stack.ss_flags & SS_DISABLE, 0);
  EXPECT_EQ(thread.signal_stack.ss_size, SignalStack::kSize);
  EXPECT_NE(thread.signal_stack.ss_sp, before.ss_sp);
}

// Recurses until the thread's stack runs out.
__attribute__((noinline)) int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  return depth < 0 ? 0 : Recurse(depth + 1) + frame[0];
}

class OverflowingThread : public Thread {
 protected:
  void Run() override { Recurse(0); }
};

void OnStackOverflow(int) {
  const char text[] = "the fault handler ran\n";
  write(STDERR_FILENO, text, sizeof(text) - 1);
  _exit(3);
}

// Without a stack of its own for the handler the kernel could only kill the process.
TEST(ThreadDeathTest, StackOverflowReachesTheFaultHandler) {
  EXPECT_EXIT(
      {
        struct sigaction action = {};
        action.sa_handler = OnStackOverflow;
        action.sa_flags = SA_ONSTACK;
        sigaction(SIGSEGV, &action, nullptr);
        OverflowingThread thread;
        thread.Start();
        thread.Join();
      },
      ::testing::ExitedWithCode(3), "the fault handler ran");
}

TEST(ThreadDeathTest, StartingRunningThreadFailsAssertion) {
  EXPECT_DEATH(
      {
        RouteFatalErrorsToStderr();
        PollingThread thread;
        thread.Start();
        thread.Start();
      },
      "Assertion failed on line #[0-9]+ of file Plon/Thread.cpp:\n\n!is_running_\\.");
}

TEST(ThreadDeathTest, DeletingRunningThreadFailsAssertion) {
  EXPECT_DEATH(
      {
        RouteFatalErrorsToStderr();
        auto* thread = new PollingThread;
        thread->Start();
        delete thread;
      },
      "Assertion failed on line #[0-9]+ of file Plon/Thread.h:\n\n!is_running_\\.");
}

// A thread that takes the lock once the main thread has released it (recursively held twice).
class LockingThread : public Thread {
 public:
  explicit LockingThread(Mutex* mutex) : mutex_(mutex) {}
  std::atomic<bool> got_lock{false};

 protected:
  void Run() override {
    mutex_->Acquire();
    got_lock = true;
    mutex_->Release();
  }

 private:
  Mutex* mutex_;
};

TEST(Mutex, IsRecursiveForOwnerAndExcludesOtherThreads) {
  Mutex mutex;
  mutex.Acquire();
  mutex.Acquire();  // a second acquisition by the owner must not deadlock
  LockingThread other(&mutex);
  other.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(other.got_lock);
  mutex.Release();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(other.got_lock);  // still held once
  mutex.Release();
  other.Join();
  EXPECT_TRUE(other.got_lock);
}

}  // namespace
