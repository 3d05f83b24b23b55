// vesk/debug_911_on: the crash dump and the error reporter.
#include "vesk/debug_911_on.h"

Option<bool> gReportOption("report", true, "Attempt to report errors");
