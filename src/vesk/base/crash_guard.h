// vesk/base/crash_guard: which thread handles a crash, the watchdog that ends the process should
// crash handling itself get stuck, and the note a part of the run adds to the crash. Everything
// here is signal-safe.
#pragma once

// Makes the calling thread the one that handles the crash unless one already does. The first
// caller starts the watchdog, turns on signal-safe logging and takes the log history; a thread
// that fails while another one handles a crash waits here until the process ends, so that the
// first crash is reported whole.
void ClaimCrash();

// Marks crash handling as begun; false if it had begun already, that is, on a failure inside
// crash handling.
bool BeginCrashHandling();

// Seconds from the claim until the watchdog ends the process with status 1.
constexpr int kCrashWatchdogSeconds = 8;
// Starts that watchdog; ClaimCrash does, on the first claim.
void StartCrashWatchdog();

// Installs the function the crash handler calls first (null: none), for a part of the run whose
// files must name the crash and end cleanly (a recording). It runs as the handler does, maybe
// inside a signal handler: it logs with SAFE_LOG, allocates nothing and takes no lock.
void SetCrashNote(void (*note)());
// Calls the installed note, if any.
void WriteCrashNote();
