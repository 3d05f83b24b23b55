/*
 * Reads a recording in stages that must come in order. Open takes header lines through
 * RecordingHeaderReader until it is complete, then looks at one more line for "start N", the
 * UI_Loop clock at the end of start-up, and keeps any other line in pending_line_ for Next. Next
 * hands each "f" line to DecodeFrameLine, which reads and updates context_, so frames decode only
 * in file order. Any other line ends the reading: "end" or "crash N" sets ending_, anything else
 * is an error, and finished_ then holds Next at false. A last line without its newline is never
 * returned, so ending_ stays kCut.
 */
#include "vesk/record/recording_reader.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "vesk/base/os.h"

namespace {

// Longer lines come from a damaged file, not from a frame: even a frame of a second with a
// joystick pass every 10 ms takes a few kilobytes.
constexpr size_t kMaxLineBytes = 64 << 20;

// "crash N" or "start N": N, or nothing when the line is something else.
std::optional<int> NumberAfter(const std::string& line, const char* keyword) {
  const size_t n = std::strlen(keyword);
  // The keyword must be followed by one to ten digits and nothing else. Ten digits fit in a long
  // long, and INT_MAX then decides: "crash 12" gives 12, while "crash ", "crash -1" and "crash
  // 3000000000" give nothing.
  if (line.compare(0, n, keyword) != 0 || line.size() == n || line.size() > n + 10) return {};
  long long value = 0;
  for (size_t i = n; i < line.size(); ++i) {
    if (line[i] < '0' || line[i] > '9') return {};
    value = value * 10 + (line[i] - '0');
  }
  if (value > INT_MAX) return {};
  return int(value);
}

}  // namespace

RecordingReader::~RecordingReader() {
  if (file_) std::fclose(file_);
}

bool RecordingReader::Open(const std::string& path, std::string* error) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) {
    *error = std::strerror(errno);
    return false;
  }
  std::string line;
  RecordingHeaderReader::Result result = RecordingHeaderReader::kMore;
  while (result == RecordingHeaderReader::kMore) {
    // False with an empty error means plain end of file, which here falls before the header's last
    // line.
    if (!ReadLine(&line, error)) {
      if (error->empty()) *error = "it ends inside its header";
      return false;
    }
    result = header_reader_.Read(line, error);
  }
  if (result == RecordingHeaderReader::kBad) {
    *error += " (line " + std::to_string(line_number_) + ")";
    return false;
  }
  // A file that ends right after its header is a run that ended during start-up: Open succeeds
  // with no start clock. Only a read error makes it fail here.
  if (!ReadLine(&line, error)) return error->empty();
  start_loop_clock_ = NumberAfter(line, "start ");
  if (start_loop_clock_) {
    context_.loop_clock = *start_loop_clock_;
  } else {
    // Not a start line, so it is the first frame or the ending, and Next must see it before
    // anything else.
    pending_line_ = line;
  }
  return true;
}

bool RecordingReader::ReadLine(std::string* line, std::string* error) {
  line->clear();
  error->clear();
  for (int c; (c = ReadCharacter(file_)) != EOF;) {
    if (c == '\n') {
      ++line_number_;
      if (line->find('\0') == std::string::npos) return true;
      *error = Where(*line) + " holds a zero byte";
      return false;
    }
    // Checked before appending, so a line holds at most kMaxLineBytes bytes. It has not been
    // counted yet, hence the + 1.
    if (line->size() == kMaxLineBytes) {
      *error = "line " + std::to_string(line_number_ + 1) + " is longer than any frame's";
      return false;
    }
    *line += char(c);
  }
  // Tells a read failure from end of file; at a plain end the error stays empty and the caller
  // takes it as the end.
  if (std::ferror(file_)) *error = std::strerror(errno);
  // What is left without a newline was cut off by the end of the run.
  return false;
}

std::string RecordingReader::Where(const std::string& line) const {
  std::string start = line.substr(0, 40);
  for (char& c : start)
    if ((unsigned char)c < 0x20 || c == 0x7f) c = '?';  // the log shows one line of text
  if (line.size() > start.size()) start += "...";
  return "line " + std::to_string(line_number_) + " (\"" + start + "\")";
}

bool RecordingReader::Next(RecordedFrame* frame, std::string* error) {
  error->clear();
  if (finished_) return false;
  std::string line;
  if (pending_line_) {
    line = *pending_line_;
    pending_line_.reset();
  } else if (!ReadLine(&line, error)) {
    finished_ = true;
    return false;
  }
  // Frame lines start with 'f'; DecodeFrameLine carries the deltas forward in context_.
  if (line[0] == 'f') {
    std::string why;
    if (!DecodeFrameLine(line, &context_, frame, &why)) {
      *error = Where(line) + " is damaged: " + why;
      finished_ = true;
      return false;
    }
    ++frames_read_;
    return true;
  }
  finished_ = true;
  std::optional<int> crash = NumberAfter(line, "crash ");
  if (line == "end" || crash) {
    ending_ = crash ? Ending::kCrash : Ending::kEnd;
    crash_frame_ = crash.value_or(0);
    std::string after;
    // Any whole line after the ending is an error. A trailing fragment without a newline is not,
    // since ReadLine returns false with no error.
    if (ReadLine(&after, error)) *error = Where(after) + " follows the recording's end";
    return false;
  }
  *error = Where(line) + " is neither a frame nor the recording's end";
  return false;
}
