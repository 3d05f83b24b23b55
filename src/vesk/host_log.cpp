/*
 * Each finished log line goes to standard error and into a history capped at kLogHistoryLines;
 * InstallHostLogging routes the log callback and fatal errors here, and GetLogHistory reads the
 * kept lines back.
 */
#include "vesk/host_log.h"

#include <cstdio>

#include "Plon/foundation/LogStream.h"
#include "vesk/util.h"

namespace {

std::deque<std::string>& History() {
  // Allocated once and never freed, so the history outlives static destruction and lines logged
  // during exit still have somewhere to go.
  static std::deque<std::string>* history = new std::deque<std::string>;  // lives through exit
  return *history;
}

void HostFatalErrorHandler(const std::string& message) {
  LOG("FATAL EXPLOSION OF FAILURE: %s", message.c_str());
  std::fflush(stdout);
  CHECK(0);
}

}  // namespace

void HostLogCallback(std::string_view finished_line) {
  StandardErrorStream().Write(finished_line);
  std::deque<std::string>& history = History();
  history.emplace_back(finished_line);
  // One line in, at most one out: the deque never holds more than kLogHistoryLines, dropping the
  // oldest first.
  if (history.size() > kLogHistoryLines) history.pop_front();
}

void InstallHostLogging() {
  SetLogCallback(HostLogCallback, false);
  SetFatalErrorHandler(HostFatalErrorHandler, false);
}

const std::deque<std::string>& GetLogHistory() { return History(); }
