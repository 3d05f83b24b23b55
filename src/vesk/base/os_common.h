// vesk/base/os_common: the part of the OS services that every platform shares, and what each
// platform's services (base/posix/, base/win32/) give it.
#pragma once

#include <time.h>

#include <string>

// Each platform's: the user's folder for programs' data ($XDG_DATA_HOME, else ~/.local/share;
// the application-data folder on Windows), without a trailing separator, and the separator of
// the paths made in it.
std::string UserDataDirectory();
extern const char kDirectorySeparator[];

// What the C++ runtime's terminate handler reports: "Uncaught exception <type>: <what()>", or
// that std::terminate was called without an exception.
std::string DescribeUncaughtException();

// Milliseconds from now (CLOCK_MONOTONIC) until `deadline`, 0 once it has passed. Signal-safe.
int MillisecondsUntil(const timespec& deadline);
