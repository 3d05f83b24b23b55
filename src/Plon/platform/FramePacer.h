// Plon/platform/FramePacer: the timing arithmetic of System::Think. It waits for a frame's turn
// when vertical sync is requested, measures the time between frames, counts frames and keeps the
// frame rate over about the last second. The clock is a parameter, so that the arithmetic can
// run against a chosen one.
#pragma once

// Where the pacer reads the time and the refresh rate, and how it waits.
class PacingClock {
 public:
  virtual ~PacingClock() = default;
  virtual int GetTime() = 0;         // milliseconds from a fixed origin
  virtual void Sleep(int ms) = 0;
  virtual int GetRefreshRate() = 0;  // Hz, 0 when unknown
};

// The ProgramClock, with the platform's sleep and display.
class OsPacingClock : public PacingClock {
 public:
  int GetTime() override;
  void Sleep(int ms) override;
  int GetRefreshRate() override;
};

class FramePacer {
 public:
  static constexpr int kHistorySize = 20;
  static constexpr int kSampleSpacing = 50;         // ms between frame-rate samples
  static constexpr int kRefreshQueryInterval = 1000;  // ms of frames between refresh-rate reads

  // `clock` must outlive the pacer. The first frame is measured from `start_time` on it.
  FramePacer(PacingClock* clock, int start_time);

  // Before a frame: with vertical sync, sleeps until one refresh period plus the last
  // presentation time has passed since the previous frame's start. Returns the clock's reading.
  int WaitForTurn(bool vsync_requested);
  // The start of a frame at `now` (WaitForTurn's reading, or one a replay puts in its place):
  // samples the frame rate and returns the milliseconds since the previous frame's start.
  int StartFrame(int now);
  // The end of a frame: `present_time` is what presenting it took, in ms.
  void EndFrame(int present_time);

  int frame_count() const { return frame_count_; }
  float frame_rate() const { return frame_rate_; }
  int refresh_rate() const { return refresh_rate_; }

 private:
  void SampleFrameRate(int now);

  PacingClock* clock_;
  int frame_count_ = 0;
  int refresh_query_timer_ = 0;  // counts down by each frame's dt; at 0 the rate is read again
  int refresh_rate_ = 0;
  int last_present_time_ = 0;
  int last_frame_time_;
  float frame_rate_ = 0;
  bool fps_history_full_ = false;
  int fps_index_ = 0;  // the next sample's slot
  int fps_frame_counts_[kHistorySize] = {};
  int fps_times_[kHistorySize] = {};
};
