// vesk/record/replayer: runs the game on a recording. As the host's frame tap it puts the recorded clock
// readings, window state, joystick count and input readings in place of the live ones (which it
// drains and drops), frame after frame. When the recording runs out it hands over to live input:
// the clock jumps forward to the recorded times, so that everything live continues from them, and
// the next frame starts as one after a loss of focus, which releases the keys the recording held.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "vesk/record/host_tap.h"
#include "vesk/record/recording_reader.h"

class Replayer : public HostTap {
 public:
  // Opens the recording and checks the whole of it: that it is one, made by this host's version
  // in a window of this size, and that every line reads. Null with *error saying why not.
  // With `pace` the frames start as far apart as they did when recorded.
  static std::unique_ptr<Replayer> Open(const std::string& path, const std::string& host_version,
                                        int width, int height, bool pace, std::string* error);

  const RecordingHeader& header() const { return reader_.header(); }
  const std::string& path() const { return path_; }
  // The frame running now, counted from 1.
  int frame() const { return frame_.load(); }
  // No recorded frame is left for the next frame.
  bool IsOver() const { return !next_; }
  // The recorded frames are over and live input has taken their place.
  bool IsLive() const { return live_; }
  // The game asked for something in a frame whose record did not hold it: the run went another
  // way than the recorded one, from that frame on.
  bool HasDeparted() const { return departed_; }
  // How the recording ends ("crash N" of the recorded run), once IsOver.
  std::optional<int> RecordedCrashFrame() const;

  void OnFrameStart(int* now) override;
  void OnWindowState(OsWindowState* state) override;
  void OnJoystickCount(int* count) override;
  void OnInputReadings(std::vector<OsKeyEvent>* readings) override;
  void OnLoopClock(int* now) override;

 private:
  Replayer(const std::string& path, bool pace) : path_(path), pace_(pace) {}

  // Reads the frame after the current one into next_.
  void ReadAhead();
  // The rest comes live: the clock moves up to the recorded times, the next window state is a
  // change of focus and the next readings are dropped but for the snapshot.
  void GoLive();
  // The current frame's record lacks a part the game asks for: the end of the recording when
  // this is its last frame, a departure otherwise. Says which in the log and goes live.
  void Missing(const char* part);
  // With pace, waits until the frame's recorded time has come.
  void Pace(int recorded_now);

  std::string path_;
  bool pace_;
  RecordingReader reader_;
  std::optional<RecordedFrame> current_;
  std::optional<RecordedFrame> next_;
  std::atomic<int> frame_{0};     // read by the crash path, maybe on another thread
  int latest_recorded_time_ = 0;  // the latest time replayed: clock readings, reading times
  bool live_ = false;
  bool lose_focus_ = false;     // the next window state counts as a focus change
  bool drop_readings_ = false;  // the next readings are stale
  bool departed_ = false;
  // The first replayed frame's start, recorded and live, which pacing counts from.
  std::optional<std::pair<int, int>> pace_origin_;
};
