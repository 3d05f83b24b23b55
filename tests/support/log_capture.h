// Test support: the log lines written while a test runs, with their source file and line.
#pragma once

#include <string>
#include <vector>

#include "Plon/foundation/Base.h"

struct LoggedLine {
  std::string file;
  int line;
  std::string message;
};

// Replaces the log formatter for the lifetime of the object; the lines still reach stderr.
class LogCapture {
 public:
  LogCapture() {
    SetLogFormatter(
        [this](const char* base_name, int line, const std::string& message) {
          lines_.push_back({base_name, line, message});
          return Format("[%s:%d] %s", base_name, line, message.c_str());
        },
        false);
  }
  ~LogCapture() {
    SetLogFormatter(
        [](const char* base_name, int line, const std::string& message) {
          return Format("[%s:%d] %s", base_name, line, message.c_str());
        },
        false);
  }

  const std::vector<LoggedLine>& lines() const { return lines_; }
  std::vector<std::string> messages() const {
    std::vector<std::string> result;
    for (const LoggedLine& l : lines_) result.push_back(l.message);
    return result;
  }
  void Clear() { lines_.clear(); }

 private:
  std::vector<LoggedLine> lines_;
};
