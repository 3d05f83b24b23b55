// vesk/base/win32/crash_watchdog: the crash watchdog on threads made at start-up, which wait for
// the claim. Made then, not at the crash: starting a thread takes the loader's lock, which the
// crashed code may hold.
#include <windows.h>

#include "Plon/foundation/Base.h"
#include "Plon/foundation/LogStream.h"
#include "vesk/base/crash_guard.h"

namespace {

HANDLE gClaimed = nullptr;      // set by StartCrashWatchdog
HANDLE gTimeIsUp = nullptr;     // set by the watchdog for the writer
HANDLE gLineWritten = nullptr;  // set by the writer

// Writes the last line apart from the watchdog, which ends the process a second later should
// the write itself get stuck (a stream that takes no more text).
DWORD WINAPI WriteLastLine(void*) {
  WaitForSingleObject(gTimeIsUp, INFINITE);
  // Straight to the stream: the log might make this thread wait for the crash's thread.
  StandardErrorStream().Write(LogText()
                                  .Add("Crash handling did not finish within ",
                                       kCrashWatchdogSeconds, " seconds: the game ends here\n")
                                  .view());
  SetEvent(gLineWritten);
  return 0;
}

// Crash handling took too long: whatever it waits for (a lock held by the crashed code, a stream
// that takes no more text, a program that does not end) will not come.
DWORD WINAPI Watch(void*) {
  WaitForSingleObject(gClaimed, INFINITE);
  Sleep(kCrashWatchdogSeconds * 1000);
  SetEvent(gTimeIsUp);
  WaitForSingleObject(gLineWritten, 1000);
  TerminateProcess(GetCurrentProcess(), 1);
  return 0;
}

bool StartWatchdogThreads() {
  gClaimed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  gTimeIsUp = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  gLineWritten = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  for (LPTHREAD_START_ROUTINE routine : {WriteLastLine, Watch}) {
    // Small stacks: they only wait and write one line.
    if (HANDLE thread = CreateThread(nullptr, 64 << 10, routine, nullptr,
                                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr))
      CloseHandle(thread);
  }
  return true;
}

const bool kWatchdogThreadsStarted = StartWatchdogThreads();

}  // namespace

void StartCrashWatchdog() { SetEvent(gClaimed); }
