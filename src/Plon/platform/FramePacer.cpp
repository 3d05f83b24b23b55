/*
 * Paces and measures frames. Each frame the calls go WaitForTurn, StartFrame, EndFrame, and the
 * time and refresh rate come only through PacingClock.
 */
#include "Plon/platform/FramePacer.h"

#include "Plon/platform/Os.h"
#include "Plon/platform/ProgramClock.h"

int OsPacingClock::GetTime() { return ProgramClock::GetTime(); }
void OsPacingClock::Sleep(int ms) { Os::Sleep(ms); }
int OsPacingClock::GetRefreshRate() { return Os::GetRefreshRate(); }

FramePacer::FramePacer(PacingClock* clock, int start_time)
    : clock_(clock), last_frame_time_(start_time) {}

int FramePacer::WaitForTurn(bool vsync_requested) {
  // The timer starts at 0, so the first vsync frame reads the refresh rate.
  if (refresh_query_timer_ <= 0 && vsync_requested) {
    refresh_rate_ = clock_->GetRefreshRate();
    refresh_query_timer_ = kRefreshQueryInterval;
  }
  int now = clock_->GetTime();
  if (vsync_requested) {
    int period = refresh_rate_ > 0 ? 1000 / refresh_rate_ : 0;
    // At 60 Hz the period is 1000 / 60 = 16, so a frame start of 1000 plus a presentation of 3
    // gives a target of 1019.
    int target = last_frame_time_ + last_present_time_ + period;
    // Sleep the whole remainder and look again only afterwards: no spinning.
    while (now < target) {
      clock_->Sleep(target - now);
      now = clock_->GetTime();
    }
  }
  return now;
}

int FramePacer::StartFrame(int now) {
  int dt = now - last_frame_time_;
  last_frame_time_ = now;
  refresh_query_timer_ -= dt;
  SampleFrameRate(now);
  return dt;
}

void FramePacer::EndFrame(int present_time) {
  last_present_time_ = present_time;
  frame_count_ += 1;
}

void FramePacer::SampleFrameRate(int now) {
  bool has_sample = fps_index_ != 0 || fps_history_full_;
  int previous = (fps_index_ + kHistorySize - 1) % kHistorySize;
  // Samples stay at least 50 ms apart, so 20 slots span about a second.
  if (has_sample && now < fps_times_[previous] + kSampleSpacing) return;
  fps_times_[fps_index_] = now;
  fps_frame_counts_[fps_index_] = frame_count_;
  // Until the ring fills, slot 0 is the oldest, then the slot after the newest. The rate is the
  // frames between them over their span: 57 frames in 950 ms gives 60.
  int oldest = fps_history_full_ ? (fps_index_ + 1) % kHistorySize : 0;
  if (oldest != fps_index_) {
    frame_rate_ = float((fps_frame_counts_[fps_index_] - fps_frame_counts_[oldest]) * 1000.0 /
                        (fps_times_[fps_index_] - fps_times_[oldest]));
  }
  fps_index_ = (fps_index_ + 1) % kHistorySize;
  if (fps_index_ == 0) fps_history_full_ = true;
}
