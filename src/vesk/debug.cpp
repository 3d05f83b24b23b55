// vesk/debug: the crash handler.
#include "vesk/debug.h"

#include <unistd.h>

#include <cstdio>

#include "vesk/args.h"

namespace {

// Symbolises crash stack traces with addr2line and c++filt.
Option<bool> gAddr2LineOption("addr2line", false, "Call addr2line for stack traces");

}  // namespace

void HandleFailure(const char*, int) {
  std::fflush(nullptr);
  _exit(1);
}
