// vesk/record/recording_reader: reads a recording file line by line: its header, the UI_Loop clock at the
// end of start-up, the frames, and how the recording ended. A last line without its newline is
// what a killed process leaves behind: it is ignored, and the recording ends before it.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "vesk/record/recording_format.h"

class RecordingReader {
 public:
  enum class Ending { kEnd, kCrash, kCut };

  RecordingReader() = default;
  RecordingReader(const RecordingReader&) = delete;
  RecordingReader& operator=(const RecordingReader&) = delete;
  ~RecordingReader();

  // Opens the file and reads its header; false with *error saying why ("No such file or
  // directory", "its header is damaged: ...").
  bool Open(const std::string& path, std::string* error);
  const RecordingHeader& header() const { return header_reader_.header(); }
  // The UI_Loop clock at the end of start-up; none when the run ended before.
  std::optional<int> start_loop_clock() const { return start_loop_clock_; }

  // The next frame: false after the last one, and with *error set when a line is damaged.
  bool Next(RecordedFrame* frame, std::string* error);
  // Once Next returned false without an error: how the recording ended, and for a crash, in
  // which frame the recorded run crashed.
  Ending ending() const { return ending_; }
  int crash_frame() const { return crash_frame_; }
  int frames_read() const { return frames_read_; }

 private:
  // The next whole line without its newline; false at the end of the file, or with *error set.
  bool ReadLine(std::string* line, std::string* error);
  // The line number and its start, for error messages.
  std::string Where(const std::string& line) const;

  std::FILE* file_ = nullptr;
  int line_number_ = 0;
  RecordingHeaderReader header_reader_;
  RecordingContext context_;
  std::optional<std::string> pending_line_;  // read after the header, not yet used
  std::optional<int> start_loop_clock_;
  bool finished_ = false;
  Ending ending_ = Ending::kCut;
  int crash_frame_ = 0;
  int frames_read_ = 0;
};
