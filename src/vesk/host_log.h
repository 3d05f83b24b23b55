// vesk/host_log: the host's log sink and fatal-error handler. Every finished line goes to the
// platform's debugger output (standard error here) and into the history the crash dump writes.
#pragma once

#include <deque>
#include <string>
#include <string_view>

// Installs the host's log callback (echo off) and then, unconditionally, its fatal-error
// handler, which logs "FATAL EXPLOSION OF FAILURE: %s" and fails CHECK(0).
void InstallHostLogging();

// The most recent finished log lines, oldest first; at most kLogHistoryLines.
const std::deque<std::string>& GetLogHistory();
constexpr size_t kLogHistoryLines = 10000;

// The host callback's work for one finished line (exposed for tests).
void HostLogCallback(std::string_view finished_line);
