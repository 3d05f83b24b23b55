// The log's line formats and sinks, Format, the library's fatal path and ASSERT.
#include "Plon/foundation/Base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>* gCaptured = nullptr;

// Each test of this file runs in a fresh process state only for death tests; the callback is
// installed once, before the first line of this test program.
class LogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static std::vector<std::string> lines;
    gCaptured = &lines;
    SetLogCallback([](std::string_view line) { gCaptured->emplace_back(line); }, false);
  }
  void SetUp() override { gCaptured->clear(); }
};

TEST_F(LogTest, DefaultFormatUsesBaseNameOfEitherSeparator) {
  LogLine("a/b/c/file.cpp", 12, "hello");
  LogLine("C:\\src\\win.cpp", 3, "x");
  LogLine("plain.cpp", 7, "y");
  ASSERT_EQ(gCaptured->size(), 3u);
  EXPECT_EQ((*gCaptured)[0], "[file.cpp:12] hello\n");
  EXPECT_EQ((*gCaptured)[1], "[win.cpp:3] x\n");
  EXPECT_EQ((*gCaptured)[2], "[plain.cpp:7] y\n");
}

TEST_F(LogTest, MessageEndingInNewlineGivesBlankLine) {
  LOG("done\n"); const int line = __LINE__;
  ASSERT_EQ(gCaptured->size(), 1u);
  EXPECT_EQ(gCaptured->back(), Format("[Base_test.cpp:%d] done\n\n", line));
}

using LogDeathTest = LogTest;

TEST_F(LogDeathTest, ConfigurationAfterFirstLineIsFatal) {
  LOG("started");
  // The default handler prints the assertion to standard output; route it to stderr to match.
  SetFatalErrorHandler([](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); },
                       false);
  EXPECT_EXIT(SetLogCallback(nullptr, true), ::testing::ExitedWithCode(255),
              "gLoggingStarted == false");
  EXPECT_EXIT(SetLogFile("x.log", true), ::testing::ExitedWithCode(255),
              "gLoggingStarted == false");
}

TEST(Format, LocalBufferAndHeapPathGiveFullText) {
  EXPECT_EQ(Format("%s", std::string(1023, 'a').c_str()).size(), 1023u);
  EXPECT_EQ(Format("%s", std::string(1024, 'b').c_str()), std::string(1024, 'b'));
  EXPECT_EQ(Format("%d-%s", 5, std::string(5000, 'c').c_str()), "5-" + std::string(5000, 'c'));
  EXPECT_EQ(Format("%s", ""), "");
}

TEST(FatalPathDeathTest, DefaultHandlerPrintsMessageAndExitsMinusOne) {
  // The child starts afresh, so no handler installed by an earlier test is in place.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetFatalErrorHandler(
            [](const std::string& m) { std::fprintf(stderr, "handled:%s\n", m.c_str()); }, true);
        FatalErrorf("broken %d", 7);
      },
      ::testing::ExitedWithCode(255), "handled:broken 7");
}

TEST(FatalPathDeathTest, AssertNamesLineFileAndCondition) {
  EXPECT_EXIT(
      {
        SetFatalErrorHandler([](const std::string& m) { std::fprintf(stderr, "%s", m.c_str()); },
                             false);
        int one = 1;
        ASSERT(one == 2);
      },
      ::testing::ExitedWithCode(255),
      "Assertion failed on line #[0-9]+ of file .*Base_test.cpp:\n\none == 2\\.");
}

TEST(FatalPathDeathTest, OnlyIfDefaultKeepsAnInstalledHandler) {
  EXPECT_EXIT(
      {
        SetFatalErrorHandler([](const std::string&) { std::fprintf(stderr, "first\n"); }, false);
        SetFatalErrorHandler([](const std::string&) { std::fprintf(stderr, "second\n"); }, true);
        FatalError("x");
      },
      ::testing::ExitedWithCode(255), "first");
}

}  // namespace
