// vesk/debug_911_on: the crash dump and the error reporter.
#pragma once

#include "vesk/args.h"

// "report": after a crash dump, start the error reporter.
extern Option<bool> gReportOption;
