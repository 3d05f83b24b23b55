/*
 * Converts between the host's data and a recording's text. The header is a series of keyword
 * lines: magic and format version, host, command, options, args, seed, window.
 * FormatRecordingHeader writes these lines, and RecordingHeaderReader reads them back one line per
 * call. After the header comes one line per frame. The encoders and DecodeFrameLine update a
 * RecordingContext in the same order. Times are stored as differences from the last frame or
 * reading, and cursor, lock, window and joystick-pass values are written only when they change. A
 * reader therefore needs every frame line in order, starting from a context in the writer's
 * starting state; a skipped line shifts every later value.
 */
#include "vesk/record/recording_format.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Upper bounds for a decoded s token's sides and a j count; larger values make the frame line bad.
constexpr int kMaxWindowSide = 16384;
constexpr int kMaxJoysticks = 64;

// ---------------------------------------------------------------------------------------------
// Command-line words: a backslash, a newline and the other control characters are escaped, so
// that every word is one line whatever bytes it holds.

std::string EscapeWord(std::string_view word) {
  // Example: a tab becomes \x09, a newline becomes \n and a backslash becomes \\, each written
  // literally. Bytes from 0x80 up pass through unchanged, and UnescapeWord reverses all of this.
  std::string escaped;
  for (unsigned char c : word) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      // A backslash, x, two hex digits and the terminating null fill these five bytes exactly.
      char hex[5];
      std::snprintf(hex, sizeof(hex), "\\x%02x", c);
      escaped += hex;
    } else {
      escaped += char(c);
    }
  }
  return escaped;
}

int HexDigit(char c) {
  // Only lowercase letters are accepted, matching the %02x that EscapeWord writes; \x1F fails.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool UnescapeWord(std::string_view escaped, std::string* word) {
  word->clear();
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '\\') {
      *word += escaped[i];
      continue;
    }
    // A backslash at the very end of the word has nothing to escape, so the word is bad.
    if (i + 1 >= escaped.size()) return false;
    char kind = escaped[++i];
    if (kind == '\\') {
      *word += '\\';
    } else if (kind == 'n') {
      *word += '\n';
    } else if (kind == 'x' && i + 2 < escaped.size() && HexDigit(escaped[i + 1]) >= 0 &&
               HexDigit(escaped[i + 2]) >= 0) {
      *word += char(HexDigit(escaped[i + 1]) * 16 + HexDigit(escaped[i + 2]));
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Decoding

// Reads numbers and marks off the text of one line.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  // An optional minus sign and 1 to 12 digits, within [low, high].
  bool Int(int64_t low, int64_t high, int64_t* value) {
    bool negative = Take('-');
    int64_t v = 0;
    int digits = 0;
    while (Peek() >= '0' && Peek() <= '9' && digits < 13) {
      v = v * 10 + (text_[pos_++] - '0');
      ++digits;
    }
    if (digits == 0 || digits > 12) return false;
    *value = negative ? -v : v;
    return *value >= low && *value <= high;
  }
  bool Int(int* value) { return Int(INT_MIN, INT_MAX, value); }
  bool Int(int64_t low, int64_t high, int* value) {
    int64_t v;
    if (!Int(low, high, &v)) return false;
    *value = int(v);
    return true;
  }
  // A finite float, up to the next ',', ';' or space.
  bool Float(float* value) {
    size_t end = text_.find_first_of(",; ", pos_);
    if (end == std::string_view::npos) end = text_.size();
    // The piece is copied into a std::string so that strtof stops at the token's end; the
    // string_view has no terminating null there.
    std::string piece(text_.substr(pos_, end - pos_));
    if (piece.empty() || piece.size() > 32) return false;
    char* parsed_end = nullptr;
    *value = std::strtof(piece.c_str(), &parsed_end);
    pos_ = end;
    // Anything left over, such as "1.5x", and any inf or nan fail. pos_ has already moved past the
    // piece, but callers give up on a false result.
    return parsed_end == piece.c_str() + piece.size() && std::isfinite(*value);
  }
  bool Digit01(bool* value) {
    if (Peek() != '0' && Peek() != '1') return false;
    *value = text_[pos_++] == '1';
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// A time that a difference leads to, which must be a ProgramClock reading.
bool AddTime(int base, int64_t difference, int* time) {
  // Example: base INT_MAX and difference 1 give INT_MAX+1 in int64_t, which is refused instead of
  // wrapping.
  int64_t t = int64_t(base) + difference;
  if (t < INT_MIN || t > INT_MAX) return false;
  *time = int(t);
  return true;
}

bool DecodeKey(Scanner* in, PlonKey* key) {
  int first = 0, index = 0;
  // "k12" is keyboard key 12 and must be below kNumKeyboardKeys; "k3.7" is key 7 of joystick 3.
  if (!in->Int(0, 32767, &first)) return false;
  if (!in->Take('.')) {
    *key = KeyboardKey(first);
    return first < kNumKeyboardKeys;
  }
  if (!in->Int(0, kNumJoystickKeys - 1, &index)) return false;
  *key = JoystickKey(first, index);
  return true;
}

// One item of the readings: the readings it stands for are appended.
bool DecodeReadingItem(Scanner* in, RecordingContext* context, std::vector<OsKeyEvent>* readings,
                       std::string* error) {
  OsKeyEvent reading;
  int64_t difference;
  // The difference is taken in int64_t, and AddTime then refuses any time outside int.
  if (!in->Int(-int64_t(INT_MAX) * 2, int64_t(INT_MAX) * 2, &difference) ||
      !AddTime(context->reading_time, difference, &reading.time)) {
    *error = "bad reading time";
    return false;
  }
  context->reading_time = reading.time;
  // c and L are optional. They change the context, so a new value carries over to every later
  // reading until it changes again.
  if (in->Take('c') &&
      !(in->Int(&context->cursor_x) && in->Take(',') && in->Int(&context->cursor_y))) {
    *error = "bad cursor position";
    return false;
  }
  if (in->Take('L') && !(in->Digit01(&context->num_lock) && in->Digit01(&context->caps_lock))) {
    *error = "bad lock state";
    return false;
  }
  reading.cursor_x = context->cursor_x;
  reading.cursor_y = context->cursor_y;
  reading.is_num_lock_set = context->num_lock;
  reading.is_caps_lock_set = context->caps_lock;
  // After the lock state comes at most one of m (motion), k (key) or J (joystick pass). With none
  // of them, the reading has only its time, cursor and locks.
  if (in->Take('m')) {
    if (!(in->Int(&reading.dx) && in->Take(',') && in->Int(&reading.dy))) {
      *error = "bad mouse motion";
      return false;
    }
  } else if (in->Take('k')) {
    // A press amount of 1 is left out by the encoder, so a k without = means 1.
    reading.press_amount = 1;
    if (!DecodeKey(in, &reading.key) || (in->Take('=') && !in->Float(&reading.press_amount))) {
      *error = "bad key reading";
      return false;
    }
  } else if (in->Take('J')) {
    int joystick = 0;
    if (!in->Int(0, kMaxRecordedJoystickPasses - 1, &joystick)) {
      *error = "bad joystick number";
      return false;
    }
    auto& passes = context->joystick_passes;
    // Empty entries are added up to this joystick, so a pass may name any number below
    // kMaxRecordedJoystickPasses.
    if (int(passes.size()) <= joystick) passes.resize(joystick + 1);
    if (in->Take(':')) {
      std::array<float, kNumJoystickKeys> amounts;
      for (int i = 0; i < kNumJoystickKeys; ++i) {
        if ((i > 0 && !in->Take(',')) || !in->Float(&amounts[i])) {
          *error = "bad joystick pass";
          return false;
        }
      }
      passes[joystick] = amounts;
    } else if (!passes[joystick]) {
      *error = "joystick pass without amounts and without an earlier one";
      return false;
    }
    // One J item expands into kNumJoystickKeys readings that share the time, cursor and locks.
    for (int i = 0; i < kNumJoystickKeys; ++i) {
      reading.key = JoystickKey(joystick, i);
      reading.press_amount = (*passes[joystick])[i];
      readings->push_back(reading);
    }
    return true;
  }
  readings->push_back(reading);
  return true;
}

bool DecodeWindowToken(char kind, Scanner* in, OsWindowState* window) {
  // The window state lives in the context, so a token left off the line means that field is
  // unchanged. x carries no digits and only sets close_requested.
  switch (kind) {
    case 'p': return in->Int(&window->x) && in->Take(',') && in->Int(&window->y);
    case 's':
      return in->Int(0, kMaxWindowSide, &window->width) && in->Take(',') &&
             in->Int(0, kMaxWindowSide, &window->height);
    case 'a': return in->Digit01(&window->is_in_focus) && in->Digit01(&window->focus_changed);
    case 'n': return in->Digit01(&window->is_minimized);
    case 'x': window->close_requested = true; return true;
    default: return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Encoding

void TextBuffer::Put(std::string_view text) {
  for (char c : text) Put(c);
}

void TextBuffer::PutInt(int64_t value) {
  char digits[24];
  int n = 0;
  // The magnitude is negated as unsigned, so INT64_MIN gives 2^63 without overflow. The digits
  // come out least significant first and are written in reverse: -305 is stored as 5,0,3 and
  // written as "-305".
  uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
  do {
    digits[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) Put('-');
  while (n > 0) Put(digits[--n]);
}

void TextBuffer::PutFloat(float value) {
  char text[32];
  // Nine significant digits are enough for strtof to read back the same float.
  int n = std::snprintf(text, sizeof(text), "%.9g", value);
  Put(std::string_view(text, size_t(n)));
}

std::string FormatRecordingHeader(const RecordingHeader& header) {
  // The lines follow the order of RecordingHeaderReader's stages: magic, host, command, options,
  // args, seed, window. The host version is written as is and read back as the rest of its line.
  std::string text =
      std::string(kRecordingMagic) + " " + std::to_string(kRecordingFormatVersion) + "\n";
  text += "host " + header.host_version + "\n";
  text += "command " + EscapeWord(header.program) + "\n";
  for (const std::string& option : header.options) text += "option " + EscapeWord(option) + "\n";
  for (const std::string& argument : header.arguments) text += "arg " + EscapeWord(argument) + "\n";
  text += "seed " + std::to_string(header.seed) + "\n";
  text += "window " + std::to_string(header.window_width) + " " +
          std::to_string(header.window_height) + "\n";
  return text;
}

void EncodeFrameStart(int now, RecordingContext* context, TextBuffer* out) {
  out->Put('f');
  // Example: frame_clock 1000 and now 1016 give "f16".
  out->PutInt(int64_t(now) - context->frame_clock);
  context->frame_clock = now;
  // The first reading of the frame is then measured from the frame's start; DecodeFrameLine resets
  // reading_time the same way.
  context->reading_time = now;
}

void EncodeWindowState(const OsWindowState& state, RecordingContext* context, TextBuffer* out) {
  OsWindowState& last = context->window;
  if (state.x != last.x || state.y != last.y) {
    out->Put(" p");
    out->PutInt(state.x);
    out->Put(',');
    out->PutInt(state.y);
  }
  if (state.width != last.width || state.height != last.height) {
    out->Put(" s");
    out->PutInt(state.width);
    out->Put(',');
    out->PutInt(state.height);
  }
  // focus_changed and close_requested are flags of one frame, written whenever they are set.
  // DecodeFrameLine clears them at every frame. The tokens go out in the order p s a n x that it
  // expects.
  if (state.is_in_focus != last.is_in_focus || state.focus_changed) {
    out->Put(" a");
    out->Put(state.is_in_focus ? '1' : '0');
    out->Put(state.focus_changed ? '1' : '0');
  }
  if (state.is_minimized != last.is_minimized) out->Put(state.is_minimized ? " n1" : " n0");
  if (state.close_requested) out->Put(" x");
  last = state;
}

void EncodeJoystickCount(int count, TextBuffer* out) {
  out->Put(" j");
  out->PutInt(count);
}

void EncodeReadingsStart(TextBuffer* out) { out->Put(" i"); }

size_t EncodeReadingItem(const std::vector<OsKeyEvent>& readings, size_t index,
                         RecordingContext* context, TextBuffer* out) {
  const OsKeyEvent& reading = readings[index];
  // Items after the first are joined by ';', which DecodeFrameLine loops on.
  if (index > 0) out->Put(';');
  // Example: a reading at 1020 after a frame at 1016 starts with "4"; if key 12 was fully pressed,
  // the item is "4k12".
  out->PutInt(int64_t(reading.time) - context->reading_time);
  context->reading_time = reading.time;
  if (reading.cursor_x != context->cursor_x || reading.cursor_y != context->cursor_y) {
    out->Put('c');
    out->PutInt(reading.cursor_x);
    out->Put(',');
    out->PutInt(reading.cursor_y);
    context->cursor_x = reading.cursor_x;
    context->cursor_y = reading.cursor_y;
  }
  if (reading.is_num_lock_set != context->num_lock ||
      reading.is_caps_lock_set != context->caps_lock) {
    out->Put('L');
    out->Put(reading.is_num_lock_set ? '1' : '0');
    out->Put(reading.is_caps_lock_set ? '1' : '0');
    context->num_lock = reading.is_num_lock_set;
    context->caps_lock = reading.is_caps_lock_set;
  }

  const PlonKey key = reading.key;
  // With no key, the item holds motion only when it is nonzero; otherwise just the time and any c
  // or L change.
  if (key == kNoKey) {
    if (reading.dx != 0 || reading.dy != 0) {
      out->Put('m');
      out->PutInt(reading.dx);
      out->Put(',');
      out->PutInt(reading.dy);
    }
    return index + 1;
  }
  // A whole pass of a joystick: its 60 keys in order, at one time, with one cursor and lock state.
  const int joystick = key.device;
  // A pass is recognized only when it starts at key 0 and the next kNumJoystickKeys readings hold
  // the same joystick's keys in order, with the same time, cursor and locks. The joystick bound
  // matches what the decoder accepts.
  bool is_pass = key.IsJoystickKey() && key.index == 0 && joystick < kMaxRecordedJoystickPasses &&
                 index + kNumJoystickKeys <= readings.size();
  for (int i = 1; is_pass && i < kNumJoystickKeys; ++i) {
    const OsKeyEvent& r = readings[index + i];
    is_pass = r.key == JoystickKey(joystick, i) && r.time == reading.time &&
              r.cursor_x == reading.cursor_x && r.cursor_y == reading.cursor_y &&
              r.is_num_lock_set == reading.is_num_lock_set &&
              r.is_caps_lock_set == reading.is_caps_lock_set;
  }
  if (is_pass) {
    std::array<float, kNumJoystickKeys> amounts;
    for (int i = 0; i < kNumJoystickKeys; ++i) amounts[i] = readings[index + i].press_amount;
    auto& passes = context->joystick_passes;
    if (int(passes.size()) <= joystick) passes.resize(joystick + 1);
    out->Put('J');
    out->PutInt(joystick);
    // The amounts are written only when they differ from this joystick's last pass; the decoder
    // reuses the stored ones otherwise.
    if (passes[joystick] != amounts) {
      for (int i = 0; i < kNumJoystickKeys; ++i) {
        out->Put(i == 0 ? ':' : ',');
        out->PutFloat(amounts[i]);
      }
      passes[joystick] = amounts;
    }
    // The return value is the index of the next reading to write, so the caller skips the whole
    // pass.
    return index + kNumJoystickKeys;
  }
  out->Put('k');
  if (key.IsJoystickKey()) {
    out->PutInt(key.device);
    out->Put('.');
  }
  out->PutInt(key.index);
  if (reading.press_amount != 1) {
    out->Put('=');
    out->PutFloat(reading.press_amount);
  }
  return index + 1;
}

void EncodeLoopClock(int now, RecordingContext* context, TextBuffer* out) {
  out->Put(" l");
  // context->loop_clock must already hold the previous loop reading, which the end-of-start-up
  // line sets.
  out->PutInt(int64_t(now) - context->loop_clock);
  context->loop_clock = now;
}

// ---------------------------------------------------------------------------------------------
// Decoding the header and the frames

RecordingHeaderReader::Result RecordingHeaderReader::Read(std::string_view line,
                                                          std::string* error) {
  // after matches a keyword at the line's start and gives the rest of the line.
  auto after = [&line](std::string_view keyword, std::string_view* rest) {
    if (line.substr(0, keyword.size()) != keyword) return false;
    *rest = line.substr(keyword.size());
    return true;
  };
  auto word = [error](std::string_view escaped, std::string* target) {
    if (UnescapeWord(escaped, target)) return true;
    *error = "bad escape in a command-line word";
    return false;
  };
  std::string_view rest;
  std::string text;
  // Each call takes one line and moves stage_ forward. Options and args are optional, seed and
  // window are required, and the window line returns kComplete.
  switch (stage_) {
    case kMagic: {
      if (!after(std::string(kRecordingMagic) + " ", &rest)) {
        *error = "it is not a recording of this host (no \"" + std::string(kRecordingMagic) +
                 "\" line at its start)";
        return kBad;
      }
      Scanner in(rest);
      int version = 0;
      // The version must equal kRecordingFormatVersion exactly, with no text after it.
      if (!in.Int(0, INT_MAX, &version) || !in.AtEnd() || version != kRecordingFormatVersion) {
        *error = "it is in a recording format this host does not read (\"" + std::string(line) +
                 "\"; this host reads format " + std::to_string(kRecordingFormatVersion) + ")";
        return kBad;
      }
      stage_ = kHost;
      return kMore;
    }
    case kHost:
      if (!after("host ", &rest) || rest.empty()) break;
      header_.host_version = std::string(rest);
      stage_ = kProgram;
      return kMore;
    case kProgram:
      if (!after("command ", &rest)) break;
      if (!word(rest, &header_.program)) return kBad;
      stage_ = kOptions;
      return kMore;
    case kOptions:
      if (after("option ", &rest)) {
        if (!word(rest, &text)) return kBad;
        header_.options.push_back(text);
        return kMore;
      }
      // Option lines may go straight on to an arg or the seed. Once an arg is read, stage_ is
      // kArguments, so an option after an arg is refused.
      [[fallthrough]];
    case kArguments:
      if (after("arg ", &rest)) {
        if (!word(rest, &text)) return kBad;
        header_.arguments.push_back(text);
        stage_ = kArguments;
        return kMore;
      }
      if (after("seed ", &rest)) {
        Scanner in(rest);
        int64_t seed = 0;
        // The seed must fit uint32_t and be the whole rest of the line.
        if (!in.Int(0, UINT32_MAX, &seed) || !in.AtEnd()) break;
        header_.seed = uint32_t(seed);
        stage_ = kWindow;
        return kMore;
      }
      break;
    case kWindow: {
      if (!after("window ", &rest)) break;
      Scanner in(rest);
      // Both sides must be in 1..kMaxWindowSide, separated by a single space.
      if (!in.Int(1, kMaxWindowSide, &header_.window_width) || !in.Take(' ') ||
          !in.Int(1, kMaxWindowSide, &header_.window_height) || !in.AtEnd())
        break;
      stage_ = kDone;
      return kComplete;
    }
    // After kComplete, any further line fed here is bad.
    case kDone: break;
  }
  // This table is indexed by stage_, so its order must follow the stages. The kMagic entry is
  // never used, because that stage always returns before reaching here.
  static const char* const kExpected[] = {
      "", "host VERSION", "command PROGRAM", "option, arg or seed", "arg or seed", "window W H",
      ""};
  *error = "its header is damaged: \"" + std::string(line.substr(0, 80)) + "\" where \"" +
           kExpected[stage_] + "\" belongs";
  return kBad;
}

bool DecodeFrameLine(std::string_view line, RecordingContext* context, RecordedFrame* frame,
                     std::string* error) {
  *frame = RecordedFrame();
  Scanner in(line);
  int64_t dt = 0;
  // dt cannot be negative, so frame clocks never go back, and the clock must stay at or above 0.
  if (!in.Take('f') || !in.Int(0, INT_MAX, &dt) ||
      !AddTime(context->frame_clock, dt, &frame->clock) || frame->clock < 0) {
    *error = "a frame line must start with f and the milliseconds since the last frame";
    return false;
  }
  context->frame_clock = frame->clock;
  context->reading_time = frame->clock;
  // The flags of one frame do not carry over to the next.
  context->window.focus_changed = false;
  context->window.close_requested = false;

  // Each kind of token at most once, in the order the frame takes them.
  const std::string_view kOrder = "psanxjil";
  size_t next_kind = 0;
  while (!in.AtEnd()) {
    char kind = '\0';
    // Tokens are separated by exactly one space; two spaces or a trailing space fail.
    if (!in.Take(' ') || (kind = in.Peek()) == '\0' ||
        kOrder.find(kind, next_kind) == std::string_view::npos) {
      *error = "unexpected text after a frame's tokens";
      return false;
    }
    in.Take(kind);
    next_kind = kOrder.find(kind) + 1;
    bool ok = true;
    if (kind == 'j') {
      int count = 0;
      ok = in.Int(0, kMaxJoysticks, &count);
      frame->joystick_count = count;
    } else if (kind == 'i') {
      // readings is set only when the line has an i token, and items are appended until no ';'
      // follows.
      frame->readings.emplace();
      do {
        if (!DecodeReadingItem(&in, context, &*frame->readings, error)) return false;
      } while (in.Take(';'));
    } else if (kind == 'l') {
      int64_t ms = 0;
      int loop_clock = 0;
      // The loop clock's difference cannot be negative either.
      ok = in.Int(0, INT_MAX, &ms) && AddTime(context->loop_clock, ms, &loop_clock);
      frame->loop_clock = loop_clock;
      context->loop_clock = loop_clock;
    } else {
      ok = DecodeWindowToken(kind, &in, &context->window);
    }
    // Each token must end at a space or at the end of the line, so "s800,600x" fails.
    if (!ok || (in.Peek() != ' ' && !in.AtEnd())) {
      *error = std::string("bad token ") + kind;
      return false;
    }
  }
  // This copy also holds the fields that earlier frames set and this one left unchanged.
  frame->window = context->window;
  return true;
}
