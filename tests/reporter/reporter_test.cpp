// The reporter as a player meets it, on a virtual X display of its own: the window a crashing
// game leaves behind, what it shows of the dump, what "Copy details" puts in the clipboard, and
// the ways it closes.
// Before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "reporter/layout.h"
#include "support/private_display.h"
#include "support/process.h"
#include "support/window_capture.h"

namespace {

// Keys go to the focused window: no other test's window may take the focus.
const auto* const gDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayForSuite("ReporterTest"));

using reporter::Box;

const char kXdotool[] = "/usr/bin/xdotool";
const char kGame[] = "snake";
const char kTitle[] = "snake stopped";

// Pixels of text in `box`: dark ones, where the window's backgrounds, panels and edges are all
// light.
int Ink(const RgbaPicture& picture, const Box& box) {
  int ink = 0;
  for (int y = box.y; y < box.y + box.h && y < picture.height; ++y)
    for (int x = box.x; x < box.x + box.w && x < picture.width; ++x) {
      const unsigned char* p = picture.At(x, y);
      if (p[0] + p[1] + p[2] < 3 * 128) ++ink;
    }
  return ink;
}

// The middle of the dump's text row `row`, where its letters are and the rows' ascenders and
// descenders are not.
Box DumpRow(int row) {
  const int top = reporter::kDumpTextTop + row * reporter::kDumpLineHeight;
  return {reporter::kDumpTextLeft, top + 4, reporter::kDumpBox.w - 16, 8};
}

bool Eventually(const std::function<bool()>& done, int timeout_ms = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The clipboard's text as a program pasting it gets it; empty when no one holds one. One window
// asks every time and stays for the test program's life: an owner's answer that comes after a
// paste gave up waiting must still find its window (the owner's X library ends the owner on an
// answer to a window that is gone).
std::string ReadClipboard() {
  static Display* const display = XOpenDisplay(nullptr);
  if (!display) return "";
  static const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom property = XInternAtom(display, "REPORTER_TEST_PASTE", False);
  XEvent event;
  while (XCheckTypedWindowEvent(display, window, SelectionNotify, &event)) {
  }  // answers to pastes that gave up
  XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False),
                    XInternAtom(display, "UTF8_STRING", False), property, window, CurrentTime);
  XFlush(display);
  std::string text;
  // The owner answers from its event loop; the server itself at once when there is none.
  if (Eventually([&] { return XCheckTypedWindowEvent(display, window, SelectionNotify, &event); },
                 3000) &&
      event.xselection.property != None) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
      text.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
  }
  return text;
}

// Asks the window to close as a window manager does when the player clicks its close box.
void SendCloseRequest(const std::string& window_id) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(window_id);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  XCloseDisplay(display);
}

std::vector<std::string> Xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), kXdotool);
  return args;
}

std::vector<std::string> ClickAt(const std::string& window_id, const Box& box) {
  return Xdotool({"mousemove", "--window", window_id, std::to_string(box.CenterX()),
                  std::to_string(box.CenterY()), "click", "1"});
}

class ReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir();
    dump_ = dir_ + "/dndA1F3.tmp";
  }

  // Starts the reporter as a crashing host does and waits until its window is shown and drawn;
  // the window's id, empty when none came.
  std::string Start() {
    // The window of a reporter that ended may outlive its process for a moment; a search must
    // not find it.
    Eventually([] { return CaptureWindow(kTitle).width == 0; });
    // In the sources' folder, as in a game's folder, where the font is.
    reporter_ = std::make_unique<RunningProcess>(
        std::vector<std::string>{ReporterExe(), kGame, dump_, "snake-1.1-linux", "vesk/core.cpp",
                                 "1041", "123456"},
        TOLVANE_SOURCE_DIR);
    // This process's window: the last one's may still be there, going.
    const ProcessResult found = RunProcess(
        Xdotool({"search", "--sync", "--onlyvisible", "--pid", std::to_string(reporter_->pid())}),
        ".", {}, 10000);
    if (found.exit_code != 0) return "";
    // Drawn once a corner shows the background rather than the blank new window.
    Eventually([this] {
      picture_ = CaptureWindow(kTitle);
      return picture_.width > 2 && picture_.height > 2 &&
             (unsigned(picture_.At(2, 2)[0]) << 16 | picture_.At(2, 2)[1] << 8 |
              picture_.At(2, 2)[2]) == reporter::kBackground;
    });
    return found.out.substr(0, found.out.find('\n'));
  }

  // Runs the gesture and expects the reporter to end with status 0.
  void ExpectClosedBy(const std::vector<std::string>& gesture) {
    const ProcessResult sent = RunProcess(gesture);
    EXPECT_EQ(sent.exit_code, 0) << sent.err;
    const ProcessResult result = reporter_->Finish(10000);
    EXPECT_FALSE(result.timed_out) << "still open after the gesture";
    EXPECT_EQ(result.exit_code, 0) << result.err;
  }

  std::string dir_, dump_;
  std::unique_ptr<RunningProcess> reporter_;
  RgbaPicture picture_;
};

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + ": frame ran\n";
  return text;
}

TEST_F(ReporterTest, ShowsAndCopiesTheEndOfTheDumpWhateverItHolds) {
  struct Case {
    const char* name;
    bool write;  // false: the dump file is missing
    std::string dump;
    int rows;  // dump rows that show text, from the top
    std::vector<std::string> copied, not_copied;
  };
  // Longer than the reporter shows or copies, shorter than the part of the file it reads.
  const std::string long_line = "long " + std::string(5000, 'x');
  const Case cases[] = {
      {"forty lines",
       true,
       NumberedLines(40),
       12,
       {"line 29: frame ran\n", "line 40: frame ran\n"},
       {"line 28:"}},
      {"binary bytes and a long line",
       true,
       std::string("first\n\x01\x1b[31m\xff\xfe caf\xc3\xa9\tend\n") + '\0' + "nul\n" + long_line,
       4,
       {"first\n", "??[31m?? caf\xc3\xa9 end\n", "?nul\n", "long xxx"},
       {"\x1b", std::string(1, '\0'), "\xff"}},
      // Only the file's end is read: the line it starts in is shown as the rest of a line.
      {"a line longer than the part read",
       true,
       "first\n" + std::string(100000, 'x') + "\nlast\n",
       2,
       {"\n...xxx", "\nlast\n"},
       {"first"}},
      {"missing dump", false, "", 1, {"The file with the details is missing.\n"}, {"Last lines"}},
      {"empty dump", true, "", 1, {"The file with the details is empty.\n"}, {"Last lines"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(dump_.c_str());
    if (c.write) WriteFile(dump_, c.dump);
    const std::string window = Start();
    ASSERT_FALSE(window.empty()) << reporter_->Finish(0).err;
    ASSERT_EQ(picture_.width, reporter::kWindowWidth);
    ASSERT_EQ(picture_.height, reporter::kWindowHeight);
    EXPECT_GT(Ink(picture_, reporter::kMessageBox), 500);
    EXPECT_GT(Ink(picture_, reporter::kPathBox), 100);
    EXPECT_GT(Ink(picture_, reporter::kCopyButton), 50);
    EXPECT_GT(Ink(picture_, reporter::kCloseButton), 30);
    for (int row = 0; row < reporter::kDumpLines; ++row) {
      if (row < c.rows)
        EXPECT_GT(Ink(picture_, DumpRow(row)), 20) << "row " << row;
      else
        EXPECT_EQ(Ink(picture_, DumpRow(row)), 0) << "row " << row;
    }

    ASSERT_EQ(RunProcess(ClickAt(window, reporter::kCopyButton)).exit_code, 0);
    std::string copied;
    EXPECT_TRUE(Eventually([&] {
      copied = ReadClipboard();
      return copied.find("Build:") != std::string::npos;
    }));
    for (const std::string& expected :
         {std::string("snake stopped because of an error.\n"),
          std::string("Build: snake-1.1-linux\n"), std::string("Where: vesk/core.cpp:1041\n"),
          "Dump: " + dump_ + "\n"})
      EXPECT_NE(copied.find(expected), std::string::npos) << expected << " in\n" << copied;
    for (const std::string& expected : c.copied)
      EXPECT_NE(copied.find(expected), std::string::npos) << expected << " in\n" << copied;
    for (const std::string& unexpected : c.not_copied)
      EXPECT_EQ(copied.find(unexpected), std::string::npos) << unexpected << " in\n" << copied;
    EXPECT_LT(copied.size(), 4000u) << "an endless line is cut";

    ExpectClosedBy(ClickAt(window, reporter::kCloseButton));
  }
}

TEST_F(ReporterTest, EscapeAndTheWindowsCloseBoxEndIt) {
  WriteFile(dump_, NumberedLines(3));
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "escape" : "close box");
    const std::string window = Start();
    ASSERT_FALSE(window.empty()) << reporter_->Finish(0).err;
    if (escape) {
      ExpectClosedBy(Xdotool({"windowfocus", "--sync", window, "key", "Escape"}));
    } else {
      SendCloseRequest(window);
      const ProcessResult result = reporter_->Finish(10000);
      EXPECT_FALSE(result.timed_out) << "still open after the close request";
      EXPECT_EQ(result.exit_code, 0) << result.err;
    }
  }
}

TEST_F(ReporterTest, WrongArgumentsGiveUsageAndStatusTwo) {
  const std::vector<std::vector<std::string>> argument_lists = {
      {},
      {kGame, dump_, "snake-1.1-linux", "vesk/core.cpp", "1041"},
      {kGame, dump_, "snake-1.1-linux", "vesk/core.cpp", "1041", "123456", "extra"},
  };
  for (const std::vector<std::string>& arguments : argument_lists) {
    SCOPED_TRACE(arguments.size());
    std::vector<std::string> argv = {ReporterExe()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProcessResult result = RunProcess(argv, ".", {}, 10000);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find("usage: "), std::string::npos) << result.err;
  }
}

}  // namespace
