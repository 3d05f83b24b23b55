// Plon/foundation/Base: the one log every module writes through, the printf-style `Format`, and the
// game library's fatal path (`FatalError`, `ASSERT`). The host replaces the sinks and the
// fatal-error handler at start-up, before the first line is written.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

// Builds one finished log line from the source base name, the line number and the message.
using LogFormatter =
    std::function<std::string(const char* base_name, int line, const std::string& message)>;
// Receives every finished log line once.
using LogCallback = std::function<void(const std::string& finished_line)>;
// Called by FatalError with the message; may return, after which the process exits.
using FatalErrorHandler = std::function<void(const std::string& message)>;

// printf-style formatting into a string of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);

// Writes one finished line to the log file, standard error and the callback, as configured.
void LogLine(const char* file, int line, const std::string& message);

// Configuration; legal only before the first log line.
void SetLogFile(const std::string& name, bool echo);
void SetLogCallback(LogCallback callback, bool echo);

// Replace the formatter or the fatal-error handler; with only_if_default, only while the
// library's own default is still installed.
void SetLogFormatter(LogFormatter formatter, bool only_if_default);
void SetFatalErrorHandler(FatalErrorHandler handler, bool only_if_default);

// Everything after the last '/' or '\\' of a source path.
const char* BaseName(const char* path);

// The library's fatal path: the installed handler, then exit(-1) should it return.
[[noreturn]] void FatalError(const std::string& message);
[[noreturn]] void FatalErrorf(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define LOG(...) LogLine(__FILE__, __LINE__, Format(__VA_ARGS__))

#define ASSERT(condition)                                                                 \
  do {                                                                                    \
    if (!(condition))                                                                     \
      FatalError(Format("Assertion failed on line #%d of file %s:\n\n%s.", __LINE__,      \
                        __FILE__, #condition));                                           \
  } while (0)
