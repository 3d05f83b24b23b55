#include "vesk/base/host_log.h"

#include <time.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "Plon/foundation/LogStream.h"
#include "vesk/base/os.h"
#include "vesk/base/util.h"

namespace {

// Zero-initialised storage, there before any code runs.
LogHistory gHistory;
// Serialises the lines of the threads that log, until a crash's thread takes the history.
std::mutex gHistoryMutex;
// The thread handling a crash, once it has taken the history.
std::atomic<pid_t> gCrashThread{0};

// True for the thread that handles the crash, which writes without the mutex; any other thread
// that logs after the crash began waits for the end.
bool WritesWithoutLock() {
  const pid_t crash_thread = gCrashThread.load();
  if (crash_thread == 0) return false;
  if (crash_thread != CurrentThreadId()) WaitForProcessEnd();
  return true;
}

void HostFatalErrorHandler(const std::string& message) {
  LOG("FATAL EXPLOSION OF FAILURE: %s", message.c_str());
  std::fflush(stdout);
  CHECK(0);
}

}  // namespace

void HostLogCallback(std::string_view finished_line) {
  std::unique_lock<std::mutex> lock(gHistoryMutex, std::defer_lock);
  if (!WritesWithoutLock()) lock.lock();
  StandardErrorStream().Write(finished_line);
  gHistory.Append(finished_line);
}

void InstallHostLogging() {
  SetLogCallback(HostLogCallback, false);
  SetFatalErrorHandler(HostFatalErrorHandler, false);
}

std::vector<std::string> GetLogHistory() {
  std::vector<std::string> lines;
  VisitLogHistory(
      [](std::string_view first, std::string_view second, void* context) {
        auto* lines = static_cast<std::vector<std::string>*>(context);
        lines->emplace_back(first);
        lines->back().append(second);
      },
      &lines);
  return lines;
}

void VisitLogHistory(void (*visit)(std::string_view first, std::string_view second, void* context),
                     void* context) {
  std::unique_lock<std::mutex> lock(gHistoryMutex, std::defer_lock);
  if (!WritesWithoutLock()) lock.lock();
  gHistory.ForEach(
      [&](std::string_view first, std::string_view second) { visit(first, second, context); });
}

void TakeLogHistoryForCrash() {
  // A line being written when the crash began gets 200 ms; one whose writer never comes back
  // (it crashed in the middle, or waits for a lock the crash holds) is read as it is.
  for (int i = 0; i < 200 && !gHistoryMutex.try_lock(); ++i) {
    const timespec millisecond = {0, 1000000};
    nanosleep(&millisecond, nullptr);
  }
  gCrashThread = CurrentThreadId();
}
