// Plon/foundation/Thread: the game library's minimal threading layer. A Thread subclass implements
// Run(), which polls IsStopRequested() once per iteration; a Mutex is a recursive lock. Every
// thread runs with a signal stack of its own, so that a fault on it, an overflow of its stack
// included, reaches the crash handler.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "Plon/foundation/Base.h"

class Thread {
 public:
  Thread() = default;
  // `name` (at most 15 characters, a string literal) names the thread to the system: ps, gdb and
  // the crash log show it.
  explicit Thread(const char* name) : name_(name) {}
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  // Deleting a thread whose Run() has not returned is a fatal error.
  virtual ~Thread() {
    ASSERT(!is_running_);
    if (thread_.joinable()) thread_.join();  // Run() returned; only the thread's exit remains
  }

  // Starts Run() on a new thread; the thread must not be running.
  void Start();
  void RequestStop() { is_stopping = true; }
  bool IsStopRequested() const { return is_stopping; }
  bool IsRunning() const { return is_running_; }
  // Waits until Run() has returned; returns at once for a thread never started.
  void Join();
  void Stop() {
    RequestStop();
    Join();
  }

 protected:
  virtual void Run() = 0;

 private:
  const char* const name_ = nullptr;
  std::atomic<bool> is_stopping{false};
  std::atomic<bool> is_running_{false};
  std::thread thread_;
};

// A lock that the owning thread may acquire again; each Acquire needs its Release.
class Mutex {
 public:
  void Acquire() { lock_.lock(); }
  void Release() { lock_.unlock(); }

 private:
  std::recursive_mutex lock_;
};

// Names the calling thread for debuggers and crash reports (the system may keep only the first
// 15 characters).
void NameCallingThread(const char* name);
