// vesk/util: the host layer's own formatter and its fatal check. A failed CHECK logs where it
// failed and hands over to the crash handler; it never returns.
#pragma once

#include <string>

#include "Plon/foundation/Base.h"
#include "vesk/debug.h"

// printf-style formatting through one shared, growing buffer; re-entry is a failed check.
std::string StringPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The optional second log line of CHECK(condition, format, ...), written at the failing line.
inline void CheckMessage(const char*, int) {}
void CheckMessage(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define CHECK(condition, ...)                                                   \
  do {                                                                          \
    if (!(condition)) {                                                         \
      LogLine(__FILE__, __LINE__,                                               \
              Format("Error at %s:%d - %s\n", __FILE__, __LINE__, #condition)); \
      CheckMessage(__FILE__, __LINE__, ##__VA_ARGS__);                          \
      HandleFailure(__FILE__, __LINE__);                                        \
    }                                                                           \
  } while (0)
