#include "vesk/crash_guard.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "Plon/foundation/Base.h"
#include "Plon/foundation/LogStream.h"
#include "vesk/host_log.h"
#include "vesk/os.h"

namespace {

std::atomic<pid_t> gCrashThread{0};
std::atomic<bool> gCrashHandlingBegun{false};
std::atomic<bool> gWatchdogFired{false};
std::atomic<void (*)()> gCrashNote{nullptr};

// Crash handling took too long: whatever it waits for (a lock held by the crashed code, a stream
// that takes no more text, a program that does not end) will not come.
void OnWatchdog(int) {
  if (gWatchdogFired.exchange(true)) _exit(1);  // the line below has been stuck for a second
  alarm(1);
  // Straight to the stream: the log might make this thread wait for the crash's thread.
  StandardErrorStream().Write(LogText()
                                  .Add("Crash handling did not finish within ",
                                       kCrashWatchdogSeconds, " seconds: the game ends here\n")
                                  .view());
  _exit(1);
}

void StartWatchdog() {
  struct sigaction action = {};
  action.sa_handler = OnWatchdog;
  // SA_NODEFER: the second alarm must reach a handler stuck in its write.
  action.sa_flags = SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  sigset_t alarm_only;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  pthread_sigmask(SIG_UNBLOCK, &alarm_only, nullptr);  // some libraries' threads block it
  alarm(kCrashWatchdogSeconds);
}

}  // namespace

void ClaimCrash() {
  const pid_t self = gettid();
  pid_t expected = 0;
  if (gCrashThread.compare_exchange_strong(expected, self)) {
    StartWatchdog();
    UseSignalSafeLogging();
    TakeLogHistoryForCrash();
  } else if (expected != self) {
    WaitForProcessEnd();
  }
}

bool BeginCrashHandling() { return !gCrashHandlingBegun.exchange(true); }

void SetCrashNote(void (*note)()) { gCrashNote.store(note); }

void WriteCrashNote() {
  if (void (*note)() = gCrashNote.load()) note();
}
