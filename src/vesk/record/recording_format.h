// vesk/record/recording_format: the text form of a recording (docs/recording.md): a header, then one line
// per frame holding what that frame took from the outside world, in the order it took it. Values
// that rarely change (window state, cursor, lock keys, joystick passes) are written only when they
// do, and times as differences, so an idle frame is a dozen bytes. Encoding appends to a fixed
// buffer and allocates nothing; decoding checks every value, so that no file can hand the game a
// key, a size or a time it could not have had.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Plon/input/Key.h"
#include "Plon/platform/FrameTap.h"

// The first line of every recording, then the format's version.
constexpr char kRecordingMagic[] = "tolvane-recording";
constexpr int kRecordingFormatVersion = 1;

// Joysticks beyond this number are recorded reading by reading, not as whole passes.
constexpr int kMaxRecordedJoystickPasses = 16;
// Room that one encoded item (a token, one reading, one joystick pass) may take at most.
constexpr size_t kMaxRecordingItemBytes = 1536;

struct RecordingHeader {
  std::string host_version;
  std::string program;                 // the command line's first word
  std::vector<std::string> options;    // the leading "--" arguments, which the host took
  std::vector<std::string> arguments;  // the rest, which the game got
  uint32_t seed = 0;                   // of math.random
  int window_width = 0, window_height = 0;
};

// What the lines of a recording leave to the lines after them.
struct RecordingContext {
  int frame_clock = 0;   // the last frame's start
  int loop_clock = 0;    // the last UI_Loop call
  int reading_time = 0;  // the last reading's, or the frame's start
  OsWindowState window;  // focus_changed and close_requested as the last frame had them
  int cursor_x = 0, cursor_y = 0;
  bool num_lock = false, caps_lock = false;
  // The last whole pass of each joystick (kMaxRecordedJoystickPasses at most).
  std::vector<std::optional<std::array<float, kNumJoystickKeys>>> joystick_passes;
};

// One frame as recorded. Parts the frame did not take (the window had gone, the run ended inside
// the frame) are absent.
struct RecordedFrame {
  int clock = 0;
  OsWindowState window;  // the previous frame's, with this frame's changes
  std::optional<int> joystick_count;
  std::optional<std::vector<OsKeyEvent>> readings;
  std::optional<int> loop_clock;
};

// Appends text to a fixed buffer of the caller's; the caller keeps room for what it appends.
class TextBuffer {
 public:
  TextBuffer(char* data, size_t capacity) : data_(data), capacity_(capacity) {}
  void Put(char c) { data_[length_++] = c; }
  void Put(std::string_view text);
  void PutInt(int64_t value);
  // Nine significant digits: every float reads back as itself.
  void PutFloat(float value);
  char* data() const { return data_; }
  size_t length() const { return length_; }
  size_t room() const { return capacity_ - length_; }
  // Keeps the first `length` bytes.
  void Truncate(size_t length) { length_ = length; }

 private:
  char* data_;
  size_t capacity_;
  size_t length_ = 0;
};

// The header's lines, each ending in a newline.
std::string FormatRecordingHeader(const RecordingHeader& header);

// The pieces of a frame's line, in this order: the frame's start, its window state (nothing
// when nothing changed), the joystick count, the readings ("i" and one item per call of
// EncodeReadingItem, which returns the index of the next reading to encode), the UI_Loop call.
void EncodeFrameStart(int now, RecordingContext* context, TextBuffer* out);
void EncodeWindowState(const OsWindowState& state, RecordingContext* context, TextBuffer* out);
void EncodeJoystickCount(int count, TextBuffer* out);
void EncodeReadingsStart(TextBuffer* out);
size_t EncodeReadingItem(const std::vector<OsKeyEvent>& readings, size_t index,
                         RecordingContext* context, TextBuffer* out);
void EncodeLoopClock(int now, RecordingContext* context, TextBuffer* out);

// Reads a header line by line.
class RecordingHeaderReader {
 public:
  enum Result { kMore, kComplete, kBad };
  // The next line, without its newline: kBad with *error saying what is wrong, kComplete once
  // the header's last line has been read.
  Result Read(std::string_view line, std::string* error);
  const RecordingHeader& header() const { return header_; }

 private:
  enum Stage { kMagic, kHost, kProgram, kOptions, kArguments, kWindow, kDone };
  Stage stage_ = kMagic;
  RecordingHeader header_;
};

// Reads one frame's line (without its newline); false with *error naming the bad token.
bool DecodeFrameLine(std::string_view line, RecordingContext* context, RecordedFrame* frame,
                     std::string* error);
