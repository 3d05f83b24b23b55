// For fuzz targets over parsers whose answer to malformed input is a failed CHECK. That check
// normally ends the process in the crash handler; a target that includes this header (in one
// source file) replaces the crash handler with one that throws, so it can tell that defined
// outcome apart from a real fault and go on with the next input. Log lines are dropped.
#pragma once

#include <string>

#include "Plon/foundation/Base.h"
#include "vesk/base/debug.h"

struct CheckFailed {};

void HandleFailure(const char*, int) { throw CheckFailed(); }

// Runs `parse`; true when it ended in a failed CHECK.
template <typename Parse>
bool FailsCheck(Parse parse) {
  try {
    parse();
    return false;
  } catch (const CheckFailed&) {
    return true;
  }
}

namespace {
const bool kLogSilenced = (SetLogCallback([](std::string_view) {}, false), true);
}  // namespace
