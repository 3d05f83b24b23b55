/*
 * Puts a recording's values in place of the live ones, frame by frame, and hands over to live
 * input when they run out. Open reads the whole file once with a throwaway reader to refuse damage
 * early, then reopens it and reads one frame ahead into next_. OnFrameStart must come first in
 * each frame: it moves next_ into current_ and reads the next frame, and the other hooks take
 * their values from current_. A missing part or the end of the frames calls GoLive, which is
 * final: the clock moves up to latest_recorded_time_, one focus change is reported, and stale
 * readings are dropped once.
 */
#include "vesk/record/replayer.h"

#include <algorithm>

#include "Plon/platform/Os.h"
#include "Plon/platform/ProgramClock.h"
#include "vesk/base/util.h"

std::unique_ptr<Replayer> Replayer::Open(const std::string& path, const std::string& host_version,
                                         int width, int height, bool pace, std::string* error) {
  // A first reading checks every line, so that a damaged recording is refused before the game
  // starts rather than part of the way through.
  RecordingReader check;
  if (!check.Open(path, error)) return nullptr;
  const RecordingHeader& header = check.header();
  if (header.host_version != host_version) {
    *error = "it was recorded by version " + header.host_version + " of this host, and this is " +
             host_version;
    return nullptr;
  }
  if (header.window_width != width || header.window_height != height) {
    *error = "it was recorded in a window of " + std::to_string(header.window_width) + "x" +
             std::to_string(header.window_height) + ", and this host's is " +
             std::to_string(width) + "x" + std::to_string(height);
    return nullptr;
  }
  RecordedFrame frame;
  // Next returns false at the end; only a damaged line leaves an error.
  while (check.Next(&frame, error)) {
  }
  if (!error->empty()) return nullptr;

  // The check consumed its reader, so replay reads the file again from the start.
  std::unique_ptr<Replayer> replayer(new Replayer(path, pace));
  if (!replayer->reader_.Open(path, error)) return nullptr;
  // Fills next_ before the first frame, so IsOver is true at once for a recording with no frames.
  replayer->ReadAhead();
  return replayer;
}

std::optional<int> Replayer::RecordedCrashFrame() const {
  // A crash frame is reported only once no recorded frame remains.
  if (next_ || reader_.ending() != RecordingReader::Ending::kCrash) return {};
  return reader_.crash_frame();
}

void Replayer::ReadAhead() {
  RecordedFrame frame;
  std::string error;
  if (reader_.Next(&frame, &error)) {
    next_ = std::move(frame);
    return;
  }
  next_.reset();
  // Every line read when Open checked the file, so an error now means the file changed after that.
  if (!error.empty())
    LOG("The recording %s changed while it was replayed: %s\n", path_.c_str(), error.c_str());
}

void Replayer::GoLive() {
  live_ = true;
  next_.reset();
  // Moves the clock up to the latest recorded time, so live times continue from the recorded ones.
  ProgramClock::AdvanceTo(latest_recorded_time_);
  lose_focus_ = true;
  drop_readings_ = true;
}

void Replayer::Missing(const char* part) {
  // A frame still ahead means this was not the last frame, so the run went another way than the
  // recorded one.
  if (next_) {
    departed_ = true;
    LOG("The replay of %s departs from the recording in frame %d: the game asked for %s, which "
        "the recording does not hold there; live input from here on\n",
        path_.c_str(), frame_.load(), part);
  } else if (frame_ == 0) {
    LOG("The recording %s ends before the first frame: live input from here on\n", path_.c_str());
  } else {
    LOG("The recording %s ends inside frame %d: live input from here on\n", path_.c_str(),
        frame_.load());
  }
  GoLive();
}

void Replayer::Pace(int recorded_now) {
  if (!pace_) return;
  // The first paced frame pairs its recorded time with the live time. With origin (1000, 5000), a
  // frame recorded at 1250 waits until the live clock reads 5250; the loop sleeps again if it
  // wakes early.
  if (!pace_origin_) pace_origin_ = std::make_pair(recorded_now, ProgramClock::GetTime());
  const int target = pace_origin_->second + (recorded_now - pace_origin_->first);
  for (int now = ProgramClock::GetTime(); now < target; now = ProgramClock::GetTime())
    Os::Sleep(target - now);
}

void Replayer::OnFrameStart(int* now) {
  // Counted in live frames too, so frame() and the log's frame numbers go on.
  ++frame_;
  if (live_) return;
  current_ = std::move(next_);
  if (!current_) {
    LOG("The recording %s ends after frame %d: live input from here on\n", path_.c_str(),
        frame_.load() - 1);
    GoLive();
    *now = ProgramClock::GetTime();
    return;
  }
  Pace(current_->clock);
  *now = current_->clock;
  latest_recorded_time_ = std::max(latest_recorded_time_, *now);
  ReadAhead();
}

void Replayer::OnWindowState(OsWindowState* state) {
  if (live_) {
    // Reports a focus change once, on the first live frame, and then passes live states through
    // unchanged.
    state->focus_changed |= lose_focus_;
    lose_focus_ = false;
    return;
  }
  // The player may close the window of a replay.
  const bool close_requested = state->close_requested;
  *state = current_->window;
  // The recorded state replaces the live one, except that a live close request is kept.
  state->close_requested |= close_requested;
}

void Replayer::OnJoystickCount(int* count) {
  if (!live_ && current_->joystick_count) {
    *count = *current_->joystick_count;
  } else if (!live_) {
    Missing("the number of joysticks");
  }
}

void Replayer::OnInputReadings(std::vector<OsKeyEvent>* readings) {
  if (!live_ && current_->readings) {
    *readings = *current_->readings;
    for (const OsKeyEvent& reading : *readings)
      latest_recorded_time_ = std::max(latest_recorded_time_, reading.time);
    return;
  }
  if (!live_) Missing("input readings");
  // What arrived while recorded frames ran is not the player's answer to what they showed.
  if (drop_readings_) readings->erase(readings->begin(), readings->end() - 1);
  drop_readings_ = false;
}

void Replayer::OnLoopClock(int* now) {
  std::optional<int> recorded;
  // Frame 0 is start-up, whose clock comes from the "start" line; later frames use their own
  // record.
  if (!live_) recorded = frame_ == 0 ? reader_.start_loop_clock() : current_->loop_clock;
  if (!live_ && !recorded) {
    Missing(frame_ == 0 ? "the end of start-up" : "a UI_Loop call");
    *now = ProgramClock::GetTime();
  }
  // Live with nothing recorded: *now keeps the live clock.
  if (!recorded) return;
  *now = *recorded;
  latest_recorded_time_ = std::max(latest_recorded_time_, *now);
}
