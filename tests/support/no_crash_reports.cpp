// In-process tests that reach a fatal path end in the crash handler. Without this, each such
// death test would write a crash dump and start data/reporter; the tests of the reporter run the
// executable, or turn the option on again.
#include <gtest/gtest.h>

#include "vesk/base/debug_911_on.h"

namespace {

class NoCrashReports : public ::testing::Environment {
 public:
  void SetUp() override { gReportOption.value = false; }
};

::testing::Environment* const kNoCrashReports =
    ::testing::AddGlobalTestEnvironment(new NoCrashReports);

}  // namespace
