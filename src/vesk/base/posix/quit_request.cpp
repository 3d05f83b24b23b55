// vesk/base/posix/quit_request: SIGINT (Ctrl+C) and SIGTERM.
#include "vesk/base/quit_request.h"

#include <signal.h>

namespace {

volatile sig_atomic_t gQuitRequested = 0;

void OnQuitSignal(int signal_number) {
  if (gQuitRequested) {
    // The second request: the signal's own ending, so that a shell sees it.
    signal(signal_number, SIG_DFL);
    raise(signal_number);
    return;
  }
  gQuitRequested = 1;
}

}  // namespace

void CatchQuitRequests() {
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool QuitRequested() { return gQuitRequested != 0; }
