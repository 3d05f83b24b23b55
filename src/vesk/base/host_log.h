// vesk/base/host_log: the host's log sink and fatal-error handler. Every finished line goes to the
// platform's debugger output (standard error here) and into the history the crash dump writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vesk/base/log_history.h"

// Installs the host's log callback (echo off) and then, unconditionally, its fatal-error
// handler, which logs "FATAL EXPLOSION OF FAILURE: %s" and fails CHECK(0).
void InstallHostLogging();

// A copy of the most recent finished log lines, oldest first; at most kLogHistoryLines.
std::vector<std::string> GetLogHistory();
constexpr size_t kLogHistoryLines = LogHistory::kMaxLines;

// Calls visit(first, second, context) for each line of the history, oldest first, the line
// being `first` followed by `second`. Signal-safe on the thread that handles a crash.
void VisitLogHistory(void (*visit)(std::string_view first, std::string_view second, void* context),
                     void* context);

// Makes the calling thread, the one handling a crash, the history's only writer: a line that
// another thread is writing gets a moment to finish, and every other thread that logs from now on
// waits until the process ends. Signal-safe.
void TakeLogHistoryForCrash();

// The host callback's work for one finished line (exposed for tests).
void HostLogCallback(std::string_view finished_line);
