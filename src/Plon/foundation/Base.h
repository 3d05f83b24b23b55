// Plon/foundation/Base: the one log every module writes through, the printf-style `Format`, and the
// game library's fatal path (`FatalError`, `ASSERT`). The host replaces the sinks and the
// fatal-error handler at start-up, before the first line is written.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

#include "Plon/foundation/FixedText.h"

// Builds one finished log line from the source base name, the line number and the message.
using LogFormatter =
    std::function<std::string(const char* base_name, int line, const std::string& message)>;
// A log line or message built without allocating, as the crash path builds them; longer text is
// cut.
using LogText = FixedText<4096>;
// Writes the start of a finished line, everything before the message, into `line`; the line is
// that start, the message and "\n". It must neither allocate nor lock: the crash path builds its
// lines with it inside signal handlers. The library's default, "[%s:%d] ", is one.
using LogLineStart = void (*)(LogText& line, const char* base_name, int line_number);
// Receives every finished log line once. Once signal-safe logging is on it is called from the
// crash path, so it must not allocate or lock from then on.
using LogCallback = std::function<void(std::string_view finished_line)>;
// Called by FatalError with the message; may return, after which the process exits.
using FatalErrorHandler = std::function<void(const std::string& message)>;

// printf-style formatting into a string of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);

// Writes one finished line to the log file, standard error and the callback, as configured.
// Standard error and the log file are left alone once they are gone (Plon/foundation/LogStream).
void LogLine(const char* file, int line, std::string_view message);

// From now on, on every thread, lines are built in a fixed buffer with the installed line start
// (the default's while a formatter of another kind is installed) and written without allocating
// or locking. The crash path turns this on before it logs from a signal handler.
void UseSignalSafeLogging();

// Configuration; legal only before the first log line.
void SetLogFile(const std::string& name, bool echo);
void SetLogCallback(LogCallback callback, bool echo);

// Replace the formatter or the fatal-error handler; with only_if_default, only while the
// library's own default is still installed.
void SetLogFormatter(LogFormatter formatter, bool only_if_default);
void SetLogLineStart(LogLineStart line_start, bool only_if_default);
void SetFatalErrorHandler(FatalErrorHandler handler, bool only_if_default);

// Everything after the last '/' or '\\' of a source path.
const char* BaseName(const char* path);

// The library's fatal path: the installed handler, then exit(-1) should it return.
[[noreturn]] void FatalError(const std::string& message);
[[noreturn]] void FatalErrorf(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define LOG(...) LogLine(__FILE__, __LINE__, Format(__VA_ARGS__))
// LOG for the crash path: the message is put together from pieces (text, characters, integers,
// Hex, Decimal, Fixed, Padded) without printf or allocation.
#define SAFE_LOG(...) LogLine(__FILE__, __LINE__, LogText().Add(__VA_ARGS__).view())

#define ASSERT(condition)                                                                 \
  do {                                                                                    \
    if (!(condition))                                                                     \
      FatalError(Format("Assertion failed on line #%d of file %s:\n\n%s.", __LINE__,      \
                        __FILE__, #condition));                                           \
  } while (0)
