// Thread start, stop requests, joining, the running-thread assertions, and the recursive Mutex.
#include "Plon/foundation/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>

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
