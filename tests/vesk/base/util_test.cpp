// StringPrintf's shared buffer, CHECK's log lines and exit, and the host's log history.
#include "vesk/base/util.h"

#include <gtest/gtest.h>

#include "vesk/base/host_log.h"

namespace {

TEST(StringPrintf, EmptyShortAndGrowingResults) {
  // Each result is compared at once, before the next call can reuse the shared buffer.
  EXPECT_EQ(StringPrintf("%s", ""), "");
  EXPECT_EQ(StringPrintf("x%dy", 42), "x42y");
  const std::string long_text(3000, 'q');
  EXPECT_EQ(StringPrintf("<%s>", long_text.c_str()), "<" + long_text + ">");
  // Every length around the doubling steps comes back whole.
  for (int n = 0; n < 70; ++n)
    EXPECT_EQ(StringPrintf("%s", std::string(n, 'z').c_str()).size(), size_t(n));
}

TEST(CheckDeathTest, LogsErrorLineThenMessageAndExitsOne) {
  // Host logging is installed inside the child process. The check's expression line and the
  // formatted message each carry the log's [file:line] tag, and then the process exits with 1.
  EXPECT_EXIT(
      {
        InstallHostLogging();
        int frames = 3;
        CHECK(frames == 4, "frames were %d", frames);
      },
      ::testing::ExitedWithCode(1),
      "\\[util_test.cpp:[0-9]+\\] Error at tests/vesk/base/util_test.cpp:[0-9]+ - frames == 4\n\n"
      "\\[util_test.cpp:[0-9]+\\] frames were 3\n");
}

TEST(CheckDeathTest, LibraryAssertEndsInTheHostCheck) {
  // The library assertion prints its own text first and then ends in the host's constant check in
  // host_log.cpp.
  EXPECT_EXIT(
      {
        InstallHostLogging();
        ASSERT(1 + 1 == 3);
      },
      ::testing::ExitedWithCode(1),
      "FATAL EXPLOSION OF FAILURE: Assertion failed on line #[0-9]+ of file .*util_test.cpp:\n\n"
      "1 \\+ 1 == 3\\.\n.*Error at vesk/host_log.cpp:[0-9]+ - 0\n");
}

TEST(HostLog, HistoryKeepsTheLastTenThousandLines) {
  // 10001 lines go in, so the oldest line, "0\n", is dropped. The lines keep their newlines.
  for (int i = 0; i < 10001; ++i) HostLogCallback(std::to_string(i) + "\n");
  const auto& history = GetLogHistory();
  ASSERT_EQ(history.size(), 10000u);
  EXPECT_EQ(history.front(), "1\n");
  EXPECT_EQ(history.back(), "10000\n");
}

}  // namespace
