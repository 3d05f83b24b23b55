// vesk/debug: the crash handler.
#include "vesk/debug.h"

#include <unistd.h>

#include <cstdio>

void HandleFailure(const char*, int) {
  std::fflush(nullptr);
  _exit(1);
}
