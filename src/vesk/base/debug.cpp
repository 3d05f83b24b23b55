// vesk/base/debug: the debug stack and the crash handler. The check in ~StackPrinter stands at
// line 22, and the log line of its failure names that line: an edit above it must leave it there
// (tests pin it).
#include "vesk/base/debug.h"

#include <cstdio>

#include "vesk/base/args.h"
#include "vesk/base/crash_guard.h"
#include "vesk/base/debug_911_on.h"
#include "vesk/base/os.h"
#include "vesk/base/util.h"

std::vector<StackPrinter*> dbgstack;

StackPrinter::StackPrinter() { dbgstack.push_back(this); }

// Out of order, the failed check's crash handling still lists this printer, but skips its
// Print(), which went with the derived object.
StackPrinter::~StackPrinter() {
  destroyed_ = true;
  CHECK(dbgstack.back() == this);
  dbgstack.pop_back();
}

void StackString::Print() { SAFE_LOG("  ", text_); }

namespace {

// Symbolises crash stack traces with addr2line and c++filt.
Option<bool> gAddr2LineOption("addr2line", false, "Call addr2line for stack traces");

}  // namespace

void PrintDebugStack() {
  for (auto entry = dbgstack.rbegin(); entry != dbgstack.rend(); ++entry) {
    SAFE_LOG("Stack entry:\n");
    if (!(*entry)->destroyed_) (*entry)->Print();
  }
  SAFE_LOG("End of stack\n");
  PrintStackTrace(gAddr2LineOption.value);
}

void HandleFailure(const char* file, int line) {
  ClaimCrash();
  if (!BeginCrashHandling()) {
    SAFE_LOG("Error in crash handling somewhere, terminating extremely abruptly");
  } else {
    // First, so that nothing slow or risky after it can keep the note from being written.
    WriteCrashNote();
    PrintDebugStack();
    ReportCrash(file, line);
    // Whatever the program printed is kept, unless a fault may have left stdio in pieces.
    if (!InFaultSignal()) std::fflush(nullptr);
  }
  ExitAtOnce(1);  // at once: no destructors, no exit handlers
}
