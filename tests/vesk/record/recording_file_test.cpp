// The recording file: what the recorder writes frame by frame reads back as the same values, an
// idle frame takes a dozen bytes, a crash leaves a file that reads up to the crash, and no
// damaged line gets through.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/process.h"
#include "vesk/record/recorder.h"
#include "vesk/record/recording_reader.h"

namespace {

// Builds a reading whose dx, dy and lock flags keep their defaults; a key reading is a full press
// (amount 1) at cursor 0,0 unless told otherwise.
OsKeyEvent Reading(int time, PlonKey key, float amount = 1, int cursor_x = 0, int cursor_y = 0) {
  OsKeyEvent r;
  r.time = time;
  r.key = key;
  r.press_amount = amount;
  r.cursor_x = cursor_x;
  r.cursor_y = cursor_y;
  return r;
}

// A mouse motion has no key and a press amount of 0; it carries the move as dx, dy and the cursor
// position after it.
OsKeyEvent Motion(int time, int dx, int dy, int cursor_x, int cursor_y) {
  OsKeyEvent r = Reading(time, kNoKey, 0, cursor_x, cursor_y);
  r.dx = dx;
  r.dy = dy;
  return r;
}

// One joystick pass: its 60 keys at one time.
std::vector<OsKeyEvent> Pass(int joystick, int time, float axis) {
  // Only key 0 of the pass carries the axis value; every other key reads 0, which is the shape the
  // recorder writes as a "J" pass.
  std::vector<OsKeyEvent> pass;
  for (int i = 0; i < kNumJoystickKeys; ++i)
    pass.push_back(Reading(time, JoystickKey(joystick, i), i == 0 ? axis : 0));
  return pass;
}

// Compares every field exactly, floats with ==, so a round trip must give back each bit of a value
// such as -1e-7f, and the lock flags count too.
bool operator==(const OsKeyEvent& a, const OsKeyEvent& b) {
  return a.key == b.key && a.press_amount == b.press_amount && a.dx == b.dx && a.dy == b.dy &&
         a.time == b.time && a.cursor_x == b.cursor_x && a.cursor_y == b.cursor_y &&
         a.is_num_lock_set == b.is_num_lock_set && a.is_caps_lock_set == b.is_caps_lock_set;
}

// Field by field, like the readings above, so a lost minimise, focus change or close request shows
// as a difference.
bool operator==(const OsWindowState& a, const OsWindowState& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
         a.is_in_focus == b.is_in_focus && a.focus_changed == b.focus_changed &&
         a.is_minimized == b.is_minimized && a.close_requested == b.close_requested;
}

// A frame as the recorder is handed it.
struct Frame {
  // The frame's clock as OnFrameStart is given it; an empty field below means the recorder's hook
  // for it is not called in that frame.
  int clock;
  std::optional<OsWindowState> window;
  std::optional<int> joysticks;
  std::optional<std::vector<OsKeyEvent>> readings;
  std::optional<int> loop_clock;
};

// The option holds a backslash, a newline and control bytes, the arguments hold UTF-8 and an empty
// string, and the seed is the largest unsigned 32-bit value, so that the header's escaping and
// number parsing are put to the test.
RecordingHeader Header() {
  RecordingHeader header;
  header.host_version = "1.1";
  header.program = "./tolvane";
  header.options = {"--record=x.rec", "--player=a b\\c\nd\x01\x7f"};
  header.arguments = {"level 2", "caf\xc3\xa9", ""};
  header.seed = 4294967295u;
  header.window_width = 1024;
  header.window_height = 768;
  return header;
}

// Writes the frames through a recorder, as the host does.
void Record(const std::string& path, const std::vector<Frame>& frames, int start = 40) {
  std::string error;
  std::unique_ptr<Recorder> recorder = Recorder::Create(path, Header(), nullptr, &error);
  ASSERT_TRUE(recorder) << error;
  // The start clock is handed over before any frame; it becomes the "start" line.
  recorder->OnLoopClock(&start);
  // Each frame is taken by value because the hooks take pointers to non-const values. The hooks
  // run in the host's order: frame start, window, joystick count, readings, UI_Loop clock. When
  // the function returns, the recorder is dropped, and the tests below find the file ending in
  // "end".
  for (Frame frame : frames) {
    recorder->OnFrameStart(&frame.clock);
    if (frame.window) recorder->OnWindowState(&*frame.window);
    if (frame.joysticks) recorder->OnJoystickCount(&*frame.joysticks);
    if (frame.readings) recorder->OnInputReadings(&*frame.readings);
    if (frame.loop_clock) recorder->OnLoopClock(&*frame.loop_clock);
  }
}

// A negative y checks that positions are written with their sign, as "p128,-5".
OsWindowState Window(bool focus, bool changed = false) {
  OsWindowState w;
  w.x = 128;
  w.y = -5;
  w.width = 1024;
  w.height = 768;
  w.is_in_focus = focus;
  w.focus_changed = changed;
  return w;
}

std::vector<OsKeyEvent> Concat(std::vector<std::vector<OsKeyEvent>> parts) {
  std::vector<OsKeyEvent> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The frames cover focus gained, a tiny negative joystick value, repeated joystick passes, caps
// lock, a modal-loop frame with no readings and no UI_Loop call, and a close request.
TEST(RecordingFile, EverythingAFrameTookReadsBackAsItWas) {
  OsKeyEvent locked = Reading(1006, KeyboardKey('a'), 0, 500, 400);
  locked.is_caps_lock_set = true;
  OsWindowState minimised = Window(false, true);
  minimised.is_minimized = true;
  minimised.width = 640;
  OsWindowState closing = minimised;
  closing.focus_changed = false;
  closing.close_requested = true;
  const std::vector<Frame> frames = {
      {431, Window(true, true), 0, std::vector<OsKeyEvent>{Reading(435, kNoKey, 0)}, 450},
      {447,
       Window(true),
       {},
       std::vector<OsKeyEvent>{
           Reading(440, KeyboardKey('a'), 1, 812, 600), Reading(440, kKeyMouseWheelUp),
           Motion(446, -3, 7, 809, 607), Reading(450, kKeyLeftShift, 0.25f),
           Reading(451, JoystickKey(3, 59), -1e-7f), Reading(452, kNoKey, 0, 809, 607)},
       470},
      {1000,
       Window(true),
       {},
       Concat({Pass(0, 1001, 0.75f),
               Pass(0, 1011, 0.75f),
               Pass(0, 1021, 0.5f),
               Pass(16, 1021, 1),
               {locked}}),
       1001},
      {1016, minimised, 2, {}, {}},  // a frame of a modal loop
      {1040, closing, {}, std::vector<OsKeyEvent>{Reading(1041, kNoKey, 0)}, 1041},
  };
  const std::string path = MakeTempDir() + "/run.rec";
  Record(path, frames);

  RecordingReader reader;
  std::string error;
  ASSERT_TRUE(reader.Open(path, &error)) << error;
  const RecordingHeader& header = reader.header();
  EXPECT_EQ(header.host_version, "1.1");
  EXPECT_EQ(header.program, "./tolvane");
  EXPECT_EQ(header.options, Header().options);
  EXPECT_EQ(header.arguments, Header().arguments);
  EXPECT_EQ(header.seed, 4294967295u);
  // Record's default start clock.
  EXPECT_EQ(reader.start_loop_clock(), 40);
  // The reader hands back the last window state for frames that recorded none, so the expected
  // window is carried forward the same way.
  OsWindowState window;
  for (const Frame& expected : frames) {
    RecordedFrame frame;
    ASSERT_TRUE(reader.Next(&frame, &error)) << error;
    EXPECT_EQ(frame.clock, expected.clock);
    if (expected.window) window = *expected.window;
    EXPECT_TRUE(frame.window == window) << expected.clock;
    EXPECT_EQ(frame.joystick_count, expected.joysticks) << expected.clock;
    ASSERT_EQ(frame.readings.has_value(), expected.readings.has_value()) << expected.clock;
    if (frame.readings) {
      ASSERT_EQ(frame.readings->size(), expected.readings->size()) << expected.clock;
      for (size_t i = 0; i < frame.readings->size(); ++i)
        EXPECT_TRUE((*frame.readings)[i] == (*expected.readings)[i]) << expected.clock << " " << i;
    }
    EXPECT_EQ(frame.loop_clock, expected.loop_clock) << expected.clock;
  }
  // A false Next with an empty error is a clean end of the file, not a failure; the "end" line
  // gives kEnd.
  RecordedFrame frame;
  EXPECT_FALSE(reader.Next(&frame, &error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(reader.ending(), RecordingReader::Ending::kEnd);
  EXPECT_EQ(reader.frames_read(), 5);
}

// Traced: the first frame is absolute (f431); the frames after it hold their gap from the previous
// one, 447-431=16. The loop clock 440 is written as l400, its distance from start 40, and then
// 456-440=16. Reading times count from the frame clock: 434-431 gives i3, 449-447 gives i2,
// 459-463 gives i-4. After ";" they count from the previous reading: 450-449 gives 1. The third
// frame's "J0" stands for the pass of joystick 0 it repeats, and the unchanged window writes no p
// or s.
TEST(RecordingFile, IdleFramesAndRepeatedJoystickPassesAreShort) {
  const std::string path = MakeTempDir() + "/idle.rec";
  Record(path,
         {{431, Window(true, true), 0, std::vector<OsKeyEvent>{Reading(434, kNoKey, 0)}, 440},
          {447, Window(true), {}, Concat({Pass(0, 449, 0), {Reading(450, kNoKey, 0)}}), 456},
          {463, Window(true), {}, Concat({Pass(0, 459, 0), {Reading(465, kNoKey, 0)}}), 472}});
  const std::string text = ReadFile(path);
  const std::string body = text.substr(text.find("start 40\n"));
  EXPECT_EQ(body,
            "start 40\n"
            "f431 p128,-5 s1024,768 a11 j0 i3 l400\n"
            "f16 i2J0:0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
            "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0;1 l16\n"
            "f16 i-4J0;6 l16\n"
            "end\n");
}

// Backslash, newline and control bytes come out as \\, \n, \x01 and \x7f; UTF-8 bytes go through
// raw; the empty argument keeps the space after "arg". With no frames, "end" follows "start".
TEST(RecordingFile, HeaderNamesTheFormatHostAndCommandLine) {
  const std::string path = MakeTempDir() + "/header.rec";
  Record(path, {});
  EXPECT_EQ(ReadFile(path),
            "tolvane-recording 1\n"
            "host 1.1\n"
            "command ./tolvane\n"
            "option --record=x.rec\n"
            "option --player=a b\\\\c\\nd\\x01\\x7f\n"
            "arg level 2\n"
            "arg caf\xc3\xa9\n"
            "arg \n"
            "seed 4294967295\n"
            "window 1024 768\n"
            "start 40\n"
            "end\n");
}

// The clock starts at 40, so frame 1 is f56, and its l16 is 56-40.
TEST(RecordingFile, ACrashEndsTheFrameWhereItsTakingStoppedAndNamesIt) {
  const std::string path = MakeTempDir() + "/crash.rec";
  std::string error;
  auto recorder = Recorder::Create(path, Header(), nullptr, &error);
  ASSERT_TRUE(recorder) << error;
  int clock = 40;
  recorder->OnLoopClock(&clock);
  for (int frame = 1; frame <= 3; ++frame) {
    clock += 16;
    recorder->OnFrameStart(&clock);
    std::vector<OsKeyEvent> readings = {Reading(clock + 1, kNoKey, 0)};
    recorder->OnInputReadings(&readings);
    // Frame 3 takes its readings but never reaches UI_Loop, so its line has no "l" token.
    if (frame < 3) recorder->OnLoopClock(&clock);
  }
  // Frame 3 has taken its readings but not reached UI_Loop.
  EXPECT_EQ(recorder->frame(), 3);
  // The crash line names the frame that was cut short.
  recorder->CloseAtCrash();
  recorder->Close();  // later closes (the program's exit) add nothing
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.substr(text.find("start")), "start 40\nf56 i1 l16\nf16 i1 l16\nf16 i1\ncrash 3\n");

  RecordingReader reader;
  ASSERT_TRUE(reader.Open(path, &error)) << error;
  RecordedFrame frame;
  while (reader.Next(&frame, &error)) {
  }
  EXPECT_EQ(error, "");
  EXPECT_EQ(reader.frames_read(), 3);
  // The last frame read is the crashed one, so it has no UI_Loop clock.
  EXPECT_FALSE(frame.loop_clock.has_value());
  EXPECT_EQ(reader.ending(), RecordingReader::Ending::kCrash);
  EXPECT_EQ(reader.crash_frame(), 3);
}

// A file without "end" counts as cut off. A partial last line ("f16 i") is dropped rather than
// called damaged, so only whole lines count as frames; a cut before "start", or right after the
// header, still opens with 0 frames.
TEST(RecordingFile, ALastLineWithoutItsNewlineIsWhatAKillCutOff) {
  const std::string dir = MakeTempDir();
  const std::string header = "tolvane-recording 1\nhost 1.1\ncommand t\nseed 1\nwindow 1 1\n";
  struct Case {
    const char* body;
    int frames;
  } cases[] = {
      {"start 5\nf10 i1 l5\nf16 i", 1},
      {"start 5\nf10 i1 l5\nf16 i1 l16\n", 2},
      {"sta", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    WriteFile(dir + "/cut.rec", header + c.body);
    RecordingReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(dir + "/cut.rec", &error)) << c.body << ": " << error;
    RecordedFrame frame;
    while (reader.Next(&frame, &error)) {
    }
    EXPECT_EQ(error, "") << c.body;
    EXPECT_EQ(reader.frames_read(), c.frames) << c.body;
    EXPECT_EQ(reader.ending(), RecordingReader::Ending::kCut) << c.body;
  }
}

// Each body must stop Next with an error that names the line, whichever token it fails on.
TEST(RecordingFile, DamagedLinesAreRefusedNamingTheLine) {
  const std::string dir = MakeTempDir();
  const std::string header = "tolvane-recording 1\nhost 1.1\ncommand t\nseed 1\nwindow 1 1\n";
  const char* const bad_bodies[] = {
      "f-1 i1\n",              // time runs backwards
      "f10 i1 l-2\n",          // so does the UI_Loop clock
      "f10 q1\n",              // no such token
      "f10 i1  l5\n",          // two spaces
      "f10 l5 i1\n",           // out of order
      "f10 i1 i1\n",           // twice
      "f10 s1024\n",           // half a size
      "f10 s99999,10\n",       // no window is that large
      "f10 a2\n",              // not a flag
      "f10 j65\n",             // joysticks by the hundred
      "f10 ik314\n",           // past the keyboard's keys
      "f10 i0k-1\n",           // kAnyKey
      "f10 i0k5.60\n",         // past a joystick's keys
      "f10 i0k40000.1\n",      // joystick number past 16 bits
      "f10 i0k1=nan\n",        // not a number
      "f10 i0k1=inf\n",        // not finite
      "f10 i0J0\n",            // a pass that repeats nothing
      "f10 i0J16:0\n",         // a pass of a joystick that is not passed whole
      "f10 i0J0:1,2\n",        // a pass of two keys
      "f10 i0m1\n",            // half a motion
      "f10 ic1,2\n",           // a cursor and no time
      "f10 i0c1\n",            // half a cursor
      "f10 i0L2\n",            // not a lock state
      "f10 i9999999999999\n",  // a time past the clock's range
      "f10 i0;\n",             // an empty item
      "f2147483647\nf1\n",     // a frame past the clock's range
      "start 5\n",             // a second start
      "f10 i1\nend\nf16\n",    // a frame after the end
      "f10\ncrash x\n",        // a crash without its frame
      "garbage\n",
      "f10 i\x01\n",
  };
  for (const char* body : bad_bodies) {
    WriteFile(dir + "/bad.rec", header + "start 5\n" + body);
    RecordingReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(dir + "/bad.rec", &error)) << body << error;
    RecordedFrame frame;
    while (reader.Next(&frame, &error)) {
    }
    EXPECT_NE(error.find("line "), std::string::npos) << body << " gave \"" << error << "\"";
  }
  // A zero byte inside a line.
  WriteFile(dir + "/zero.rec", header + "start 5\n" + std::string("f10 i1\0 l1\n", 11));
  RecordingReader reader;
  std::string error;
  ASSERT_TRUE(reader.Open(dir + "/zero.rec", &error)) << error;
  RecordedFrame frame;
  EXPECT_FALSE(reader.Next(&frame, &error));
  EXPECT_EQ(error, "line 7 (\"f10 i1? l1\") holds a zero byte");
}

// Only the start of each error is compared, so the text after it, such as the line in question,
// may change.
TEST(RecordingFile, HeadersThatAreNotThisFormatsAreRefusedSayingWhy) {
  const std::string dir = MakeTempDir();
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "it ends inside its header"},
      {"\x89PNG\r\n", "it is not a recording of this host"},
      {"tolvane-recording 2\n", "it is in a recording format this host does not read"},
      {"tolvane-recording 1\nhots 1.1\n", "its header is damaged: \"hots 1.1\" where \"host"},
      {"tolvane-recording 1\nhost 1.1\ncommand t\nseed -1\n", "its header is damaged"},
      {"tolvane-recording 1\nhost 1.1\ncommand t\nseed 1\nwindow 0 768\n", "its header is dam"},
      {"tolvane-recording 1\nhost 1.1\ncommand t\\q\n", "bad escape"},
      {"tolvane-recording 1\nhost 1.1\ncommand t\narg a\noption b\n", "its header is damaged"},
      {"tolvane-recording 1\nhost 1.1\ncommand t\nseed 1\n", "it ends inside its header"},
  };
  for (const Case& c : cases) {
    WriteFile(dir + "/header.rec", c.text);
    RecordingReader reader;
    std::string error;
    EXPECT_FALSE(reader.Open(dir + "/header.rec", &error)) << c.text;
    EXPECT_EQ(error.compare(0, c.error.size(), c.error), 0) << c.text << " gave " << error;
  }
  RecordingReader reader;
  std::string error;
  // For a file that cannot be opened, the reader's error is the system message alone; the host
  // adds its "Cannot replay" prefix.
  EXPECT_FALSE(reader.Open(dir + "/absent.rec", &error));
  EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
