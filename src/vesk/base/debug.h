// vesk/base/debug: the debug stack of annotations and the crash handler every fatal path ends in.
#pragma once

#include <string>
#include <vector>

// An annotation of what the program is doing, printed by the crash handler. Construction
// pushes it onto the debug stack and destruction pops it, so printers live in strict stack
// order, typically as locals.
class StackPrinter {
 public:
  StackPrinter();
  StackPrinter(const StackPrinter&) = delete;
  StackPrinter& operator=(const StackPrinter&) = delete;
  // Called by the crash handler, possibly inside a signal handler with the allocator's lock
  // held: it logs with SAFE_LOG and allocates nothing.
  virtual void Print() = 0;
  virtual ~StackPrinter();

 private:
  friend void PrintDebugStack();
  bool destroyed_ = false;  // set once the derived part, and with it Print(), is gone
};

// Logs "  <text>".
class StackString : public StackPrinter {
 public:
  explicit StackString(const std::string& text) : text_(text) {}
  void Print() override;

 private:
  std::string text_;
};

// Innermost last.
extern std::vector<StackPrinter*> dbgstack;

// Logs the debug stack and the stack trace, writes the crash dump, may start the reporter, and
// ends the process at once with exit code 1. A failure while doing so ends it at once; a failure
// of another thread meanwhile waits for the end. Signal-safe: fault signals end here too.
[[noreturn]] void HandleFailure(const char* file, int line);

// Logs every debug stack entry, innermost first, then the stack trace.
void PrintDebugStack();
