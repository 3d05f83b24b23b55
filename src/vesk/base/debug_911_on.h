// vesk/base/debug_911_on: the crash dump and the error reporter.
#pragma once

#include <string>

#include "vesk/base/args.h"

// "report": after a crash dump, start the error reporter.
extern Option<bool> gReportOption;

// Writes the log history to a new temporary file and returns its path; empty on failure.
std::string WriteDebugDump();

// Unless "report" is off: writes the crash dump and starts "data/reporter" with the game,
// the dump's path, the build, the failing source file and line and the executable's size.
void ReportCrash(const char* file, int line);
