/*
 * Holds the crash state in atomics: the claiming thread's id (0 for none), whether handling has
 * begun, and the note. ClaimCrash's compare-exchange lets one thread claim; another claim from
 * that thread returns at once, from any other blocks.
 */
#include "vesk/base/crash_guard.h"

#include <atomic>

#include "Plon/foundation/Base.h"
#include "vesk/base/host_log.h"
#include "vesk/base/os.h"

namespace {

std::atomic<long> gCrashThread{0};
std::atomic<bool> gCrashHandlingBegun{false};
std::atomic<void (*)()> gCrashNote{nullptr};

}  // namespace

void ClaimCrash() {
  const long self = CurrentThreadId();
  long expected = 0;
  if (gCrashThread.compare_exchange_strong(expected, self)) {
    StartCrashWatchdog();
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
