// The performance-bar stack: nesting, the broken-stack message, periods and the script-side
// measurement object. (The drawing is checked on screen by the game tests.)
#include "vesk/api/perfbar.h"

#include <gtest/gtest.h>

#include <thread>

#include "vesk/base/host_log.h"

namespace {

// Exercises the measurement stack through PushPerfBar, PopPerfBar, BeginPerfFrame and
// PerfBarManager. Results are read back from GetPerfBars, GetOpenPerfBarCount and the host log
// history. A bar is recorded only when it closes, so an inner measurement comes before its outer
// one. Each fixture test starts a fresh period in SetUp and counts only log lines written after
// that point. The death test runs in a child process and matches the lines logged before the check
// ends it.
const char kBroken[] =
    "Horribly broken perfstack! Something is very wrong. Oh dearie, dearie me.\n";

class PerfbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static makes logging install once for the whole test program, however many times SetUp
    // runs.
    static const bool installed = (InstallHostLogging(), true);
    (void)installed;
    BeginPerfFrame();
    // This is taken after BeginPerfFrame. A message that call logs for measurements left open by
    // an earlier test is then not counted.
    logged_before_ = GetLogHistory().size();
  }
  // How many lines were logged since SetUp that end with the broken-stack message.
  int BrokenMessages() const {
    int count = 0;
    const auto& history = GetLogHistory();
    for (size_t i = logged_before_; i < history.size(); ++i)
      if (history[i].find(kBroken) != std::string::npos) ++count;
    return count;
  }
  size_t logged_before_ = 0;
};

TEST_F(PerfbarTest, NestedMeasurementsGetAdjacentColumnsInClosingOrder) {
  int outer = 0, inner = 0;
  PushPerfBar(&outer, 1, 0, 0, "outer");
  PushPerfBar(&inner, 0, 1, 0, "inner");
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  PopPerfBar(&inner);
  PopPerfBar(&outer);
  const std::vector<PerfBar>& bars = GetPerfBars();
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].depth, 1);
  EXPECT_EQ(bars[0].green, 1);
  EXPECT_EQ(bars[1].depth, 0);
  EXPECT_EQ(bars[1].red, 1);
  EXPECT_LE(GetPerfBaseTime(), bars[1].start);
  EXPECT_LE(bars[1].start, bars[0].start);
  // A 2 ms sleep must show as at least 2000, so bar times are counted in microseconds or finer.
  EXPECT_GE(bars[0].end - bars[0].start, 2000);
  EXPECT_LE(bars[0].end, bars[1].end);
  EXPECT_EQ(BrokenMessages(), 0);
}

TEST_F(PerfbarTest, ClosingAnythingButTheTopLogsAndChangesNothing) {
  int a = 0, b = 0;
  PopPerfBar(&a);  // nothing open
  PushPerfBar(&a, 1, 1, 1, "a");
  PushPerfBar(&b, 1, 1, 1, "b");
  PopPerfBar(&a);  // b is on top
  // Both pops failed: one found nothing open, the other found b on top. Neither closed a bar, so
  // none is recorded yet.
  EXPECT_EQ(BrokenMessages(), 2);
  EXPECT_EQ(GetOpenPerfBarCount(), 2);
  EXPECT_TRUE(GetPerfBars().empty());
  PopPerfBar(&b);
  PopPerfBar(&a);
  EXPECT_EQ(GetPerfBars().size(), 2u);
  EXPECT_EQ(BrokenMessages(), 2);
}

TEST_F(PerfbarTest, APeriodStartedWithOpenMeasurementsLogsAndDropsThem) {
  int a = 0;
  PushPerfBar(&a, 1, 1, 1, "a");
  PopPerfBar(&a);
  PushPerfBar(&a, 1, 1, 1, "a");
  BeginPerfFrame();
  EXPECT_EQ(BrokenMessages(), 1);
  EXPECT_EQ(GetOpenPerfBarCount(), 0);
  EXPECT_TRUE(GetPerfBars().empty());
}

TEST_F(PerfbarTest, ManagerClosesOnceByDestroyOrByItsDestruction) {
  {
    PerfBarManager manager(0.5f, 0.5f, 0.5f, "here");
    EXPECT_EQ(GetOpenPerfBarCount(), 1);
    manager.Destroy();
    // The second Destroy must neither pop again nor log.
    manager.Destroy();
    EXPECT_EQ(GetOpenPerfBarCount(), 0);
    EXPECT_EQ(GetPerfBars().size(), 1u);
  }
  { PerfBarManager dropped(0.5f, 0.5f, 0.5f, "there"); }
  EXPECT_EQ(GetOpenPerfBarCount(), 0);
  EXPECT_EQ(GetPerfBars().size(), 2u);
  EXPECT_EQ(BrokenMessages(), 0);
}

// The check stays, but the log says first which measurements were left open and where.
TEST(PerfbarDeathTest, DrawingWithOpenMeasurementsNamesThemThenFailsTheCheck) {
  // The manager's message names it by its constructor arguments, printed as 1, 0.5, 0, followed by
  // the place string it was given.
  EXPECT_EXIT(
      {
        InstallHostLogging();
        int a = 0;
        PushPerfBar(&a, 1, 1, 1, "UI_Loop (host)");
        PerfBarManager left_open(1, 0.5f, 0, "data/wrap.lua:12");
        DrawPerfBars();
      },
      ::testing::ExitedWithCode(1),
      "\\] Performance measurement left open while the bars are drawn: UI_Loop \\(host\\)\n(.|\n)*"
      "\\] Performance measurement left open while the bars are drawn: "
      "Perfbar_Init\\(1, 0\\.5, 0\\) at data/wrap\\.lua:12\n(.|\n)*"
      "\\] Error at vesk/perfbar\\.cpp:[0-9]+ - pstack\\.empty\\(\\)");
}

}  // namespace
