// vesk/base/util: the host layer's own formatter and its fatal check. A failed CHECK logs where it
// failed and hands over to the crash handler; it never returns. Its "Error at" line allocates
// nothing once signal-safe logging is on, so the crash path has checks of its own.
#pragma once

#include <string>
#include <string_view>

#include "Plon/foundation/Base.h"
#include "vesk/base/debug.h"

// printf-style formatting through one shared, growing buffer; re-entry is a failed check.
std::string StringPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The first log line of a failed CHECK: "Error at <file>:<line> - <condition>\n".
void LogCheckFailure(const char* file, int line, const char* condition);

// The optional second log line of CHECK(condition, format, ...), written at the failing line; a
// message given as a string_view is written as it is, without printf or allocation.
inline void CheckMessage(const char*, int) {}
void CheckMessage(const char* file, int line, std::string_view message);
void CheckMessage(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define CHECK(condition, ...)                          \
  do {                                                 \
    if (!(condition)) {                                \
      LogCheckFailure(__FILE__, __LINE__, #condition); \
      CheckMessage(__FILE__, __LINE__, ##__VA_ARGS__); \
      HandleFailure(__FILE__, __LINE__);               \
    }                                                  \
  } while (0)
