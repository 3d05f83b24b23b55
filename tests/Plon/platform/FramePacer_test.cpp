// Frame pacing and the frame-rate history, as arithmetic against a chosen clock.
#include "Plon/platform/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A clock that moves only when told to, or when the pacer sleeps.
class ScriptedClock : public PacingClock {
 public:
  int GetTime() override { return now; }
  void Sleep(int ms) override {
    sleeps.push_back(ms);
    now += early_wakeups ? ms - ms / 2 : ms;
  }
  int GetRefreshRate() override {
    ++refresh_queries;
    return refresh_rate;
  }

  int now = 1000;
  bool early_wakeups = false;  // sleeps end halfway
  int refresh_rate = 60;
  int refresh_queries = 0;
  std::vector<int> sleeps;
};

// A frame's start as System::Think makes it when nothing replaces the clock's reading.
int StartFrame(FramePacer& pacer, bool vsync) { return pacer.StartFrame(pacer.WaitForTurn(vsync)); }

// One frame as System::Think runs it: `work` ms pass between the frame's start and its
// presentation, which takes `present` ms.
int RunFrame(FramePacer& pacer, ScriptedClock& clock, bool vsync, int work, int present) {
  int dt = StartFrame(pacer, vsync);
  clock.now += work + present;
  pacer.EndFrame(present);
  return dt;
}

TEST(FramePacerTest, VsyncAt60HzStartsFramesAPeriodPlusPresentationApart) {
  ScriptedClock clock;
  FramePacer pacer(&clock, clock.now);
  // The first frame is measured from the pacer's creation.
  EXPECT_EQ(StartFrame(pacer, true), 16);
  clock.now += 2;  // presenting takes 2 ms
  pacer.EndFrame(2);
  // 16 ms of the period and 2 ms of presenting: the next frame starts 18 ms after the first.
  EXPECT_EQ(StartFrame(pacer, true), 18);
  EXPECT_EQ(clock.sleeps, std::vector<int>({16, 16}));
  EXPECT_EQ(clock.now, 1034);
}

TEST(FramePacerTest, PacingSleepsTheWholeRemainderAndChecksAgainAfterwards) {
  ScriptedClock clock;
  FramePacer pacer(&clock, clock.now);
  RunFrame(pacer, clock, true, 0, 0);
  clock.sleeps.clear();
  // Sleeps that end early are repeated for what is left; nothing spins.
  clock.early_wakeups = true;
  EXPECT_EQ(StartFrame(pacer, true), 16);
  EXPECT_EQ(clock.sleeps, std::vector<int>({16, 8, 4, 2, 1}));
}

TEST(FramePacerTest, FramesLongerThanThePeriodDoNotSleep) {
  ScriptedClock clock;
  FramePacer pacer(&clock, clock.now);
  RunFrame(pacer, clock, true, 30, 0);
  clock.sleeps.clear();
  EXPECT_EQ(StartFrame(pacer, true), 30);
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST(FramePacerTest, WithoutVsyncNeverSleepsAndDtIsTheRawTime) {
  ScriptedClock clock;
  FramePacer pacer(&clock, clock.now);
  int previous_work = 0;
  for (int work : {0, 3, 7, 0, 1, 250}) {
    EXPECT_EQ(StartFrame(pacer, false), previous_work);
    clock.now += work;
    pacer.EndFrame(0);
    previous_work = work;
  }
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(clock.refresh_queries, 0);  // the rate is read only while vsync is requested
}

TEST(FramePacerTest, UnknownRefreshRateLeavesOnlyThePresentationTime) {
  ScriptedClock clock;
  clock.refresh_rate = 0;  // what a virtual display reports
  FramePacer pacer(&clock, clock.now);
  EXPECT_EQ(StartFrame(pacer, true), 0);
  clock.now += 5;  // presenting took 5 ms
  pacer.EndFrame(5);
  EXPECT_EQ(StartFrame(pacer, true), 5);
  clock.now += 1;
  pacer.EndFrame(1);
  EXPECT_EQ(StartFrame(pacer, true), 1);
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST(FramePacerTest, RefreshRateIsReadOnTheFirstFrameThenAboutOncePerSecond) {
  ScriptedClock clock;
  clock.refresh_rate = 100;
  FramePacer pacer(&clock, clock.now);
  RunFrame(pacer, clock, true, 0, 0);
  EXPECT_EQ(clock.refresh_queries, 1);
  EXPECT_EQ(pacer.refresh_rate(), 100);
  // 10 ms frames: the timer of 1000 ms runs out on the 100th frame after the first.
  for (int i = 0; i < 99; ++i) RunFrame(pacer, clock, true, 0, 0);
  EXPECT_EQ(clock.refresh_queries, 1);
  clock.refresh_rate = 50;
  RunFrame(pacer, clock, true, 0, 0);
  RunFrame(pacer, clock, true, 0, 0);
  EXPECT_EQ(clock.refresh_queries, 2);
  EXPECT_EQ(pacer.refresh_rate(), 50);
  // Frames without vsync let the timer run out but do not read the rate.
  for (int i = 0; i < 60; ++i) RunFrame(pacer, clock, false, 20, 0);
  EXPECT_EQ(clock.refresh_queries, 2);
  RunFrame(pacer, clock, true, 0, 0);
  EXPECT_EQ(clock.refresh_queries, 3);
}

TEST(FramePacerTest, AFrameStartedAtAReadingOfItsOwnMeasuresFromIt) {
  ScriptedClock clock;
  FramePacer pacer(&clock, 0);
  // The first frame counts from the start time, whatever the clock read when the pacer was made.
  EXPECT_EQ(StartFrame(pacer, false), 1000);
  pacer.EndFrame(0);
  // Readings that are not the clock's (a replay's) set dt and the next frame's base alike.
  EXPECT_EQ(pacer.StartFrame(1016), 16);
  pacer.EndFrame(0);
  EXPECT_EQ(pacer.StartFrame(1049), 33);
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST(FramePacerTest, FramesAreCountedAtTheirEnd) {
  ScriptedClock clock;
  FramePacer pacer(&clock, clock.now);
  EXPECT_EQ(pacer.frame_count(), 0);
  for (int i = 0; i < 5; ++i) RunFrame(pacer, clock, false, 1, 0);
  EXPECT_EQ(pacer.frame_count(), 5);
}

TEST(FramePacerTest, FrameRateSamplesAreAtLeast50msApart) {
  ScriptedClock clock;
  FramePacer pacer(&clock, clock.now);
  // Frame 0 at t = 0 takes sample 0 (no rate yet); frames at 10, 20, 30, 40 take none.
  for (int i = 0; i < 5; ++i) RunFrame(pacer, clock, false, 10, 0);
  EXPECT_EQ(pacer.frame_rate(), 0.0f);
  // The frame at 50 ms is the 6th (5 frames counted so far): 5 frames in 50 ms.
  RunFrame(pacer, clock, false, 10, 0);
  EXPECT_FLOAT_EQ(pacer.frame_rate(), 100.0f);
  // 49 ms after that sample: still no new one, so the rate stands even though frames got slow.
  clock.now += 39;
  RunFrame(pacer, clock, false, 0, 0);
  EXPECT_FLOAT_EQ(pacer.frame_rate(), 100.0f);
  // At 50 ms after it: 7 frames counted in 100 ms.
  clock.now += 1;
  RunFrame(pacer, clock, false, 0, 0);
  EXPECT_FLOAT_EQ(pacer.frame_rate(), 70.0f);
}

TEST(FramePacerTest, FrameRateMeasuresFromSampleZeroThenOverTheLast20Samples) {
  ScriptedClock clock;
  FramePacer pacer(&clock, clock.now);
  // One frame every 50 ms: every frame is a sample. Sample k is taken with k frames counted.
  for (int k = 0; k < 20; ++k) {
    RunFrame(pacer, clock, false, 50, 0);
    if (k > 0) {
      EXPECT_FLOAT_EQ(pacer.frame_rate(), 20.0f) << "sample " << k;
    }
  }
  // From here on a sample looks back over the 19 slots after its own. Slow down to one frame per
  // 100 ms: the rate falls as the fast samples leave the window. A frame's sample is taken at its
  // start, so the first slow frame still measures the fast ones: sample 20 (t = 2000, 20 frames)
  // against slot 1 (t = 1050, 1 frame).
  RunFrame(pacer, clock, false, 100, 0);
  EXPECT_FLOAT_EQ(pacer.frame_rate(), 19 * 1000.0f / 950);
  // Sample 21 (t = 2100, 21 frames) against slot 2 (t = 1100, 2 frames).
  RunFrame(pacer, clock, false, 100, 0);
  EXPECT_FLOAT_EQ(pacer.frame_rate(), 19 * 1000.0f / 1000);
  RunFrame(pacer, clock, false, 100, 0);
  EXPECT_FLOAT_EQ(pacer.frame_rate(), 19 * 1000.0f / 1050);
  // Once 20 more samples are slow, only slow frames remain: 10 frames per second.
  for (int k = 0; k < 17; ++k) RunFrame(pacer, clock, false, 100, 0);
  EXPECT_FLOAT_EQ(pacer.frame_rate(), 10.0f);
}

TEST(FramePacerTest, AStoppedClockNeverDividesByZero) {
  ScriptedClock clock;
  clock.now = 0;
  FramePacer pacer(&clock, clock.now);
  for (int i = 0; i < 100; ++i) RunFrame(pacer, clock, false, 0, 0);
  EXPECT_EQ(pacer.frame_rate(), 0.0f);
  EXPECT_EQ(pacer.frame_count(), 100);
}

}  // namespace
