// vesk/debug: the crash handler every fatal path ends in.
#pragma once

// Logs the debug stack, writes the crash dump, may start the reporter, and ends the process
// with exit code 1.
[[noreturn]] void HandleFailure(const char* file, int line);
