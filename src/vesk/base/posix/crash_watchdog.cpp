// vesk/base/posix/crash_watchdog: the crash watchdog on an alarm signal, which reaches the
// crash's thread wherever it is stuck.
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "Plon/foundation/Base.h"
#include "Plon/foundation/LogStream.h"
#include "vesk/base/crash_guard.h"

namespace {

std::atomic<bool> gWatchdogFired{false};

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

}  // namespace

void StartCrashWatchdog() {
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

