// Plon/foundation/Base: logging state, the three line formats' default, and the fatal path.
#include "Plon/foundation/Base.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

std::string DefaultFormatter(const char* base_name, int line, const std::string& message) {
  return Format("[%s:%d] %s\n", base_name, line, message.c_str());
}

void DefaultFatalErrorHandler(const std::string& message) {
  std::printf("%s\n", message.c_str());
}

// Set by the first log line; the configuration calls are assertion failures after it.
bool gLoggingStarted = false;
// The open log file, if a name was configured.
FILE* gLogFile = nullptr;

// The rest of the logging state, set before the first line is written.
struct LogState {
  std::string file_name;
  bool echo = true;
  LogCallback callback;
  LogFormatter formatter = DefaultFormatter;
  bool formatter_is_default = true;
  FatalErrorHandler fatal_handler = DefaultFatalErrorHandler;
  bool fatal_handler_is_default = true;
  time_t start_time = std::time(nullptr);
};

LogState& State() {
  static LogState* state = new LogState;  // never destroyed: logging works during exit
  return *state;
}

}  // namespace

std::string FormatV(const char* format, va_list args) {
  char local[1024];
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(local, sizeof(local), format, copy);
  va_end(copy);
  if (length < 0) return std::string();
  if (length <= 1023) return std::string(local, length);
  std::vector<char> heap(length + 1);
  std::vsnprintf(heap.data(), heap.size(), format, args);
  return std::string(heap.data(), length);
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string result = FormatV(format, args);
  va_end(args);
  return result;
}

const char* BaseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  return base;
}

void LogLine(const char* file, int line, const std::string& message) {
  LogState& s = State();
  if (!gLoggingStarted) {
    if (!s.file_name.empty()) {
      gLogFile = std::fopen(s.file_name.c_str(), "wt");
      ASSERT(gLogFile != 0);
    }
    std::string started = Format("Program started at: %s", std::ctime(&s.start_time));
    if (gLogFile) std::fputs(started.c_str(), gLogFile);
    if (s.echo) std::fputs(started.c_str(), stderr);
  }
  gLoggingStarted = true;
  std::string finished = s.formatter(BaseName(file), line, message);
  if (gLogFile) std::fputs(finished.c_str(), gLogFile);
  if (s.echo) std::fputs(finished.c_str(), stderr);
  if (s.callback) s.callback(finished);
  if (gLogFile) std::fflush(gLogFile);
}

void SetLogFile(const std::string& name, bool echo) {
  ASSERT(gLoggingStarted == false);
  State().file_name = name;
  State().echo = echo;
}

void SetLogCallback(LogCallback callback, bool echo) {
  ASSERT(gLoggingStarted == false);
  State().callback = std::move(callback);
  State().echo = echo;
}

void SetLogFormatter(LogFormatter formatter, bool only_if_default) {
  LogState& s = State();
  if (only_if_default && !s.formatter_is_default) return;
  s.formatter = std::move(formatter);
  s.formatter_is_default = false;
}

void SetFatalErrorHandler(FatalErrorHandler handler, bool only_if_default) {
  LogState& s = State();
  if (only_if_default && !s.fatal_handler_is_default) return;
  s.fatal_handler = std::move(handler);
  s.fatal_handler_is_default = false;
}

void FatalError(const std::string& message) {
  State().fatal_handler(message);
  std::exit(-1);
}

void FatalErrorf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = FormatV(format, args);
  va_end(args);
  FatalError(message);
}
