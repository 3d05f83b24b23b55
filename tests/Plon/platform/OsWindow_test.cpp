// The platform window on the virtual X display: creation, its GL context, and what the user and
// the desktop do to it, looked at from outside through the X server.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Plon/foundation/Base.h"
#include "Plon/platform/Os.h"
#include "support/private_display.h"
#include "x11_probe.h"

namespace {

// Each test gets its own probe connection to the X server, and SetUp fails at once without a
// display. TearDown destroys whatever window is left in data_, so a test that destroys its window
// itself must set data_ to nullptr first, or the window would be destroyed twice.
class OsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x11_.ok()) << "no X display"; }
  void TearDown() override {
    if (data_) Os::DestroyWindow(data_);
  }

  // Opens a window titled after the running test and finds it on the X server.
  void Open(int x, int y, int width, int height, bool full_screen = false) {
    // The title comes from the running test's name, so that x11_.Find picks out this test's window
    // among the server's top-level windows.
    title_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    data_ = Os::CreateWindow(title_, x, y, width, height, full_screen, 8, nullptr, false);
    ASSERT_NE(data_, nullptr);
    // Find runs right after CreateWindow returns, so the title must already be on the server;
    // otherwise window_ stays 0 and the assertion below stops the test.
    window_ = x11_.Find(title_);
    ASSERT_NE(window_, 0u);
  }

  X11Probe x11_;
  OsWindowData* data_ = nullptr;
  std::string title_;
  Window window_ = 0;
};

// Tests of keyboard focus run on a display of their own.
using OsFocusTest = OsWindowTest;

::testing::Environment* const kPrivateDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayForSuite("OsFocusTest"));

// Size is checked twice: as the platform records it in data_, and as the X server reports it. A
// mismatch between the two shows up here.
TEST_F(OsWindowTest, HasTheRequestedClientSizeAndACompatibilityContext) {
  Open(100, 60, 320, 240);
  EXPECT_EQ(data_->width, 320);
  EXPECT_EQ(data_->height, 240);
  X11Probe::Geometry geometry = x11_.GetGeometry(window_);
  EXPECT_EQ(geometry.width, 320);
  EXPECT_EQ(geometry.height, 240);
  EXPECT_TRUE(data_->is_in_focus);
  EXPECT_FALSE(data_->is_full_screen);
  EXPECT_EQ(Os::GetHwnd(), data_->handle);

  int major = 0, minor = 0;
  ASSERT_EQ(std::sscanf(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "%d.%d", &major,
                        &minor),
            2);
  // The version is folded into one number: 3.3 gives 33. So 20 demands at least 2.0, and the
  // profile mask is only queried from 3.2 (32) up, where that query exists.
  EXPECT_GE(major * 10 + minor, 20);
  if (major * 10 + minor >= 32) {
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT);
  }
  // GLEW came up with the context: the shader entry points are there.
  EXPECT_NE(glCreateShader, nullptr);
  // Minimum depth and stencil sizes for the context's default framebuffer; only lower bounds are
  // checked.
  GLint depth_bits = 0, stencil_bits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
  glGetIntegerv(GL_STENCIL_BITS, &stencil_bits);
  EXPECT_GE(depth_bits, 16);
  EXPECT_GE(stencil_bits, 8);

  // The fixed-function pipeline and display lists draw: a red quad over the left half.
  glViewport(0, 0, 320, 240);
  // Blue clear, then an orthographic projection matching the 320 x 240 pixels, so the quad from x
  // 0 to 160 covers pixel (80, 120) and leaves (240, 120) blue.
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 320, 0, 240, -1, 1);
  GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glColor3f(1, 0, 0);
  glBegin(GL_QUADS);
  glVertex2i(0, 0);
  glVertex2i(160, 0);
  glVertex2i(160, 240);
  glVertex2i(0, 240);
  glEnd();
  glEndList();
  // The list is only compiled above, so the quad is drawn here; if display lists did nothing, the
  // left pixel would stay blue and left[0] would be 0.
  glCallList(list);
  glDeleteLists(list, 1);
  unsigned char left[4], right[4];
  // The reads come before SwapBuffers, while the drawn image is still in the back buffer that
  // double-buffered reads use by default.
  glReadPixels(80, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
  glReadPixels(240, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right);
  EXPECT_EQ(left[0], 255);
  EXPECT_EQ(left[2], 0);
  EXPECT_EQ(right[0], 0);
  EXPECT_EQ(right[2], 255);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  Os::SwapBuffers(data_);
}

TEST_F(OsWindowTest, MinusOneForBothLetsTheSystemPlaceTheWindow) {
  Open(-1, -1, 320, 240);
  // With no window manager, the system centres the window on the 1280 x 1024 screen.
  X11Probe::Geometry geometry = x11_.GetGeometry(window_);
  // Centred: (1280 - 320) / 2 = 480 and (1024 - 240) / 2 = 392. GetWindowPosition must then agree
  // with the server.
  EXPECT_EQ(geometry.x, (1280 - 320) / 2);
  EXPECT_EQ(geometry.y, (1024 - 240) / 2);
  int x, y;
  Os::GetWindowPosition(data_, &x, &y);
  EXPECT_EQ(x, geometry.x);
  EXPECT_EQ(y, geometry.y);
}

// Only -1 for both coordinates asks for system placement; x alone at -1 is taken literally, one
// pixel off the left edge.
TEST_F(OsWindowTest, MinusOneForXAloneIsAnOrdinaryPosition) {
  Open(-1, 100, 320, 240);
  X11Probe::Geometry geometry = x11_.GetGeometry(window_);
  EXPECT_EQ(geometry.x, -1);
  EXPECT_EQ(geometry.y, 100);
  int x, y;
  Os::GetWindowPosition(data_, &x, &y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, 100);
}

TEST_F(OsWindowTest, MovesAreFollowed) {
  Open(10, 10, 200, 100);
  x11_.Move(window_, 70, 90);
  int x = 0, y = 0;
  // The move reaches the platform as an X event, so the position is only updated once PumpMessages
  // has handled it.
  EXPECT_TRUE(PumpUntil([&] {
    Os::GetWindowPosition(data_, &x, &y);
    return x == 70 && y == 90;
  })) << x << "," << y;
}

// Runs on the suite's private display, where focus changes come from this test alone.
TEST_F(OsFocusTest, FocusChangeIsReportedOnce) {
  Open(0, 0, 200, 100);
  ASSERT_TRUE(PumpUntil([&] { return data_->focus_changed; }));
  bool in_focus, changed;
  Os::GetFocusState(data_, &in_focus, &changed);
  EXPECT_TRUE(in_focus);
  EXPECT_TRUE(changed);
  // GetFocusState reports a change once; the second call finds the flag cleared.
  Os::GetFocusState(data_, &in_focus, &changed);
  EXPECT_TRUE(in_focus);
  EXPECT_FALSE(changed);

  // Another program's window takes the focus.
  Window other = x11_.CreateOtherWindow();
  x11_.Focus(other);
  ASSERT_TRUE(PumpUntil([&] { return data_->focus_changed; }));
  Os::GetFocusState(data_, &in_focus, &changed);
  EXPECT_FALSE(in_focus);
  EXPECT_TRUE(changed);
  // Pumping with no new focus event must not raise the changed flag again.
  Os::PumpMessages();
  Os::GetFocusState(data_, &in_focus, &changed);
  EXPECT_FALSE(in_focus);
  EXPECT_FALSE(changed);

  x11_.Focus(window_);
  ASSERT_TRUE(PumpUntil([&] { return data_->focus_changed; }));
  Os::GetFocusState(data_, &in_focus, &changed);
  EXPECT_TRUE(in_focus);
  EXPECT_TRUE(changed);
  x11_.DestroyOtherWindow(other);
}

TEST_F(OsWindowTest, MinimisingKeepsTheSizeAndRestoringEndsIt) {
  Open(0, 0, 300, 200);
  EXPECT_FALSE(Os::IsMinimized(data_));
  // With no window manager, unmapping stands in for minimising; the size must survive both
  // directions.
  x11_.Unmap(window_);
  ASSERT_TRUE(PumpUntil([&] { return Os::IsMinimized(data_); }));
  int width, height;
  Os::GetWindowSize(data_, &width, &height);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 200);
  x11_.Map(window_);
  ASSERT_TRUE(PumpUntil([&] { return !Os::IsMinimized(data_); }));
  Os::GetWindowSize(data_, &width, &height);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 200);
}

TEST_F(OsWindowTest, SetWindowSizeResizesTheClientAreaAndKeepsTheCorner) {
  Open(40, 30, 300, 200);
  // The size read back at once is the requested one, while the server applies the resize later,
  // hence the polling for the geometry below.
  Os::SetWindowSize(data_, 400, 250);
  int width, height;
  Os::GetWindowSize(data_, &width, &height);
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 250);
  X11Probe::Geometry geometry;
  ASSERT_TRUE(PumpUntil([&] {
    geometry = x11_.GetGeometry(window_);
    return geometry.width == 400 && geometry.height == 250;
  }));
  EXPECT_EQ(geometry.x, 40);
  EXPECT_EQ(geometry.y, 30);
}

TEST_F(OsWindowTest, CloseRequestReachesTheWindowsOwner) {
  Open(0, 0, 200, 100);
  bool closed = false;
  // The handler destroys the window and clears data_, so TearDown does not destroy it a second
  // time.
  data_->on_close_request = [&] {
    Os::DestroyWindow(data_);
    data_ = nullptr;
    closed = true;
  };
  x11_.RequestClose(window_);
  ASSERT_TRUE(PumpUntil([&] { return closed; }));
  EXPECT_EQ(x11_.Find(title_), 0u);
}

TEST_F(OsWindowTest, SetMousePositionMovesThePointerOnTheScreen) {
  Open(100, 100, 200, 100);
  // The second target lies far outside the window at (100, 100) to (300, 200), so positions are
  // screen coordinates, not window ones.
  for (auto target : {std::make_pair(150, 130), std::make_pair(5, 900)}) {
    Os::SetMousePosition(target.first, target.second);
    int x = -1, y = -1;
    EXPECT_TRUE(PumpUntil([&] {
      x11_.GetPointer(&x, &y);
      return x == target.first && y == target.second;
    })) << x << "," << y;
  }
}

TEST_F(OsWindowTest, WideCharacterTitleTest) {
  Open(0, 0, 200, 100);
  ::testing::internal::CaptureStderr();
  Os::SetTitle(data_, "K0R.");
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("k0r SetTitle"), std::string::npos) << log;
  EXPECT_NE(log.find("75 216 1071 46"), std::string::npos) << log;
  // The window system takes the title at its own pace.
  EXPECT_TRUE(PumpUntil([&] { return x11_.GetTitle(window_) == "K\u00d8\u042f."; }))
      << x11_.GetTitle(window_);
  Os::SetTitle(data_, "Tol Vane");
  EXPECT_TRUE(PumpUntil([&] { return x11_.GetTitle(window_) == "Tol Vane"; }))
      << x11_.GetTitle(window_);
}

TEST_F(OsWindowTest, FullScreenTakesTheWholeDisplayAtExactlyItsMode) {
  // Asked for at (50, 50), a full-screen window still lands at (0, 0) and covers the whole 1280 x
  // 1024 display.
  Open(50, 50, 1280, 1024, true);
  EXPECT_TRUE(data_->is_full_screen);
  X11Probe::Geometry geometry = x11_.GetGeometry(window_);
  EXPECT_EQ(geometry.x, 0);
  EXPECT_EQ(geometry.y, 0);
  EXPECT_EQ(geometry.width, 1280);
  EXPECT_EQ(geometry.height, 1024);
}

TEST_F(OsFocusTest, LosingFocusMinimisesOnlyAFullScreenWindow) {
  // Both modes run in one test; each pass destroys its window and clears data_ so the next Open
  // starts clean and TearDown has nothing left.
  for (bool full_screen : {false, true}) {
    Open(0, 0, 1280, 1024, full_screen);
    ASSERT_TRUE(PumpUntil([&] { return data_->focus_changed; }));
    // A second connection watches the root window for minimise requests without disturbing the
    // connection that changes focus.
    X11Probe watcher;
    watcher.WatchMinimiseRequests();
    Window other = x11_.CreateOtherWindow();
    x11_.Focus(other);
    ASSERT_TRUE(PumpUntil([&] { return !data_->is_in_focus; }));
    if (full_screen) {
      EXPECT_TRUE(PumpUntil([&] { return watcher.SawMinimiseRequest(window_); }));
    } else {
      // For the windowed case, 100 ms and one pump give a request time to arrive, so its absence
      // means something.
      Os::Sleep(100);
      Os::PumpMessages();
      EXPECT_FALSE(watcher.SawMinimiseRequest(window_));
    }
    x11_.DestroyOtherWindow(other);
    Os::DestroyWindow(data_);
    data_ = nullptr;
  }
}

TEST_F(OsWindowTest, FullScreenWithoutAMatchingDisplayModeFails) {
  // The virtual display has a single mode, 1280 x 1024.
  EXPECT_EQ(Os::CreateWindow("no such mode", 0, 0, 1024, 768, true, 0, nullptr, false), nullptr);
  // A failed full-screen creation must leave no window behind on the server.
  EXPECT_EQ(x11_.Find("no such mode"), 0u);
}

using OsWindowDeathTest = OsWindowTest;

TEST_F(OsWindowDeathTest, GetHwndWithoutAWindowIsFatal) {
  // The threadsafe style runs the statement in a fresh child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The handler writes the fatal message to stderr, where EXPECT_DEATH matches it against the
  // pattern below.
  auto fatal_to_stderr = [](const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
  };
  EXPECT_DEATH((SetFatalErrorHandler(fatal_to_stderr, false), Os::GetHwnd()),
               "Assertion failed on line #[0-9]+ of file Plon/sdl/"
               "SdlWindow.cpp:\n\ngWindowMap.size\\(\\)\\.");
}

}  // namespace
