// vesk/base/win32/quit_request: Ctrl+C and Ctrl+Break in the console, and the console's closing.
#include "vesk/base/quit_request.h"

#include <windows.h>

namespace {

volatile LONG gQuitRequested = 0;

// Runs on a thread the system starts for the event. TRUE: handled, the process goes on to end
// through the frame loop. A second request while that has not finished ends the process as the
// event would have.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
    return FALSE;
  if (InterlockedExchange(&gQuitRequested, 1) != 0) ExitProcess(STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

void CatchQuitRequests() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool QuitRequested() { return gQuitRequested != 0; }
