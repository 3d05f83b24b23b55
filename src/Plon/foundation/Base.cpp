// Plon/foundation/Base: logging state, the default line format, and the fatal path.
#include "Plon/foundation/Base.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "Plon/foundation/LogStream.h"

namespace {

void DefaultLineStart(LogText& line, const char* base_name, int line_number) {
  line.Add('[', base_name, ':', line_number, "] ");
}

void DefaultFatalErrorHandler(const std::string& message) {
  std::printf("%s\n", message.c_str());
}

// Set by the first log line; the configuration calls are assertion failures after it.
bool gLoggingStarted = false;
// The open log file, if a name was configured, and the stream its lines are written through.
FILE* gLogFile = nullptr;
LogStream* gLogFileStream = nullptr;
// Set by UseSignalSafeLogging.
std::atomic<bool> gSignalSafe{false};

// The rest of the logging state, set before the first line is written.
struct LogState {
  std::string file_name;
  bool echo = true;
  LogCallback callback;
  // The installed formatter: a line start, or else a formatter of the general kind.
  LogLineStart line_start = DefaultLineStart;
  LogFormatter formatter;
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

namespace {

// The log file and standard error, not the callback.
void WriteToStreams(const LogState& s, std::string_view text) {
  if (gLogFileStream) gLogFileStream->Write(text);
  if (s.echo) StandardErrorStream().Write(text);
}

void WriteFinishedLine(const LogState& s, std::string_view finished) {
  WriteToStreams(s, finished);
  if (s.callback) s.callback(finished);
}

void StartLogging(const LogState& s) {
  if (!s.file_name.empty()) {
    gLogFile = std::fopen(s.file_name.c_str(), "wt");
    ASSERT(gLogFile != 0);
    gLogFileStream = new LogStream(fileno(gLogFile));  // unbuffered: each line is out at once
  }
  WriteToStreams(s, Format("Program started at: %s", std::ctime(&s.start_time)));
}

// The whole line in a fixed buffer; a message too long for it is cut, its newline kept.
void LogLineSignalSafe(const LogState& s, const char* base_name, int line,
                       std::string_view message) {
  LogText finished;
  (s.line_start ? s.line_start : DefaultLineStart)(finished, base_name, line);
  const size_t room = LogText::kCapacity - 2 - finished.size();
  finished.Add(message.substr(0, room), '\n');
  gLoggingStarted = true;
  WriteFinishedLine(s, finished.view());
}

}  // namespace

void LogLine(const char* file, int line, std::string_view message) {
  LogState& s = State();
  if (gSignalSafe) return LogLineSignalSafe(s, BaseName(file), line, message);
  if (!gLoggingStarted) StartLogging(s);
  gLoggingStarted = true;
  if (s.formatter) {
    WriteFinishedLine(s, s.formatter(BaseName(file), line, std::string(message)));
    return;
  }
  LogText start;
  s.line_start(start, BaseName(file), line);
  std::string finished(start.view());
  finished.append(message);
  finished += '\n';
  WriteFinishedLine(s, finished);
}

void UseSignalSafeLogging() { gSignalSafe = true; }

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
  s.line_start = nullptr;
  s.formatter_is_default = false;
}

void SetLogLineStart(LogLineStart line_start, bool only_if_default) {
  LogState& s = State();
  if (only_if_default && !s.formatter_is_default) return;
  s.formatter = nullptr;
  s.line_start = line_start;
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
