// The System: its clock, its log lines, its frames with a real window, and its fatal-error box.
#include "Plon/System.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "Plon/foundation/Base.h"
#include "Plon/frames/PlonWindow.h"
#include "Plon/input/Input.h"
#include "Plon/platform/FrameTap.h"
#include "Plon/platform/ProgramClock.h"
#include "Plon/platform/x11_probe.h"

namespace {

class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override { System::Init(); }
  void TearDown() override { System::ShutDown(); }

  PlonWindow* OpenWindow(const std::string& title) {
    PlonWindow* window = System::GetInstance()->window();
    window->SetTitle(title);
    PlonWindowSettings settings;
    settings.is_resizable = false;
    EXPECT_TRUE(window->Create(320, 240, false, settings));
    return window;
  }
};

TEST(SystemLogTest, LinesSayWhetherTheSystemRunsAndItsFrameAndTime) {
  ASSERT_EQ(System::GetInstance(), nullptr);
  LogText before;
  SystemLogLineStart(before, "core.cpp", 19);
  EXPECT_EQ(before.view(), "[(sys uninit)    core.cpp:  19] ");
  System::Init();
  LogText after;
  SystemLogLineStart(after, "Input.cpp", 1234);
  const std::string line(after.view());
  EXPECT_TRUE(std::regex_match(line, std::regex(R"(\[  0f   0\.0\d\ds  Input\.cpp:1234\] )")))
      << line;
  System::ShutDown();
  EXPECT_EQ(System::GetInstance(), nullptr);
}

TEST_F(SystemTest, TimeCountsFromTheSystemsCreation) {
  System::ShutDown();
  Os::Sleep(120);
  System::Init();
  int start = System::GetTime();
  int64_t start_micro = System::GetTimeMicro();
  EXPECT_GE(start, 0);
  EXPECT_LT(start, 60);
  EXPECT_LT(start_micro, 60000);
  System::Sleep(30);
  EXPECT_GE(System::GetTime() - start, 30);
  EXPECT_GE(System::GetTimeMicro() - start_micro, 30000);
}

TEST_F(SystemTest, ThinkRunsTheWindowsFramesAndCountsThem) {
  PlonWindow* window = OpenWindow("frames");
  window->SetVSync(true);  // refused by the virtual display, whose refresh rate is unknown
  int total = 0;
  for (int i = 0; i < 5; ++i) {
    int dt = System::Think();
    EXPECT_GE(dt, 0);
    total += dt;
  }
  EXPECT_EQ(System::GetFrameCount(), 5);
  EXPECT_LE(total, System::GetTime());
  EXPECT_TRUE(window->IsCreated());
  EXPECT_EQ(window->GetWidth(), 320);
  EXPECT_EQ(window->GetHeight(), 240);
}

TEST_F(SystemTest, ClosingTheWindowDestroysTheWindowObject) {
  PlonWindow* window = OpenWindow("close me");
  X11Probe x11;
  ASSERT_TRUE(x11.ok());
  Window native = x11.Find("close me");
  ASSERT_NE(native, 0u);
  System::Think();
  x11.RequestClose(native);
  for (int i = 0; i < 200 && window->IsCreated(); ++i) {
    System::Think();
    Os::Sleep(5);
  }
  EXPECT_FALSE(window->IsCreated());
  EXPECT_EQ(window->GetOsData(), nullptr);
  EXPECT_EQ(x11.Find("close me"), 0u);
  int frames = System::GetFrameCount();
  System::Think();  // frames go on without a window
  EXPECT_EQ(System::GetFrameCount(), frames + 1);
}

// Puts scripted values in place of the clock, the window's state and the readings, as a replay
// does, and notes what the platform reported.
class ScriptedTap : public FrameTap {
 public:
  std::vector<int> clocks;  // one per frame
  std::vector<OsWindowState> windows;
  std::vector<std::vector<OsKeyEvent>> readings;
  std::vector<int> reported_counts;
  size_t frame = 0;

  void OnFrameStart(int* now) override { *now = clocks[frame++]; }
  void OnWindowState(OsWindowState* state) override { *state = windows[frame - 1]; }
  void OnJoystickCount(int* count) override {
    reported_counts.push_back(*count);
    *count = 0;
  }
  void OnInputReadings(std::vector<OsKeyEvent>* taken) override { *taken = readings[frame - 1]; }
};

class KeyLog : public KeyListener {
 public:
  std::vector<int> types;
  void OnKeyEvent(const KeyEvent& event) override {
    if (event.GetKey() == KeyboardKey('q')) types.push_back(event.type);
  }
};

TEST_F(SystemTest, AFrameTapPutsItsValuesInPlaceOfTheOutsideWorlds) {
  PlonWindow* window = OpenWindow("tapped");
  KeyLog keys;
  window->GetInput()->AddListener(&keys);
  ScriptedTap tap;
  tap.clocks = {1000, 1016, 1049, 1066};
  OsWindowState state;
  state.width = 320;
  state.height = 240;
  state.is_in_focus = true;
  OsWindowState unfocused = state;
  unfocused.is_in_focus = false;
  unfocused.focus_changed = true;
  OsWindowState closing = state;
  closing.close_requested = true;
  tap.windows = {state, state, unfocused, closing};
  OsKeyEvent q;
  q.key = KeyboardKey('q');
  q.press_amount = 1;
  q.time = 1010;
  OsKeyEvent snapshot;
  snapshot.time = 1017;
  tap.readings = {{snapshot}, {q, snapshot}, {snapshot}, {snapshot}};
  System::SetFrameTap(&tap);

  // Times are the tap's: the first frame counts from the System's start.
  EXPECT_EQ(System::Think(), 1000);
  EXPECT_EQ(tap.reported_counts.size(), 1u);  // the joysticks are counted once
  EXPECT_EQ(System::Think(), 16);
  EXPECT_EQ(keys.types, std::vector<int>({KeyEvent::kPress}));
  // The window's focus is the tap's, and losing it releases the key.
  EXPECT_EQ(System::Think(), 33);
  EXPECT_FALSE(window->IsInFocus());
  EXPECT_EQ(keys.types, std::vector<int>({KeyEvent::kPress, KeyEvent::kRelease}));
  // A close request in the state closes the window, as one from the desktop does.
  EXPECT_EQ(System::Think(), 17);
  EXPECT_FALSE(window->IsCreated());
  System::SetFrameTap(nullptr);
}

TEST(ProgramClockTest, AdvancingMovesTheClockForwardOnly) {
  ProgramClock::Start();
  const int now = ProgramClock::GetTime();
  const int64_t now_micro = ProgramClock::GetTimeMicro();
  ProgramClock::AdvanceTo(now + 5000);
  EXPECT_GE(ProgramClock::GetTime(), now + 5000);
  EXPECT_LT(ProgramClock::GetTime(), now + 5100);
  EXPECT_GE(ProgramClock::GetTimeMicro(), now_micro + 5000000);
  ProgramClock::AdvanceTo(now);
  EXPECT_GE(ProgramClock::GetTime(), now + 5000);
  ProgramClock::Stop();
}

TEST_F(SystemTest, CreatingAgainReopensOnlyWhenSomethingChanged) {
  PlonWindow* window = OpenWindow("again");
  OsWindowData* first = window->GetOsData();
  PlonWindowSettings settings;
  settings.is_resizable = false;
  EXPECT_TRUE(window->Create(320, 240, false, settings));
  EXPECT_EQ(window->GetOsData(), first);
  EXPECT_TRUE(window->Create(400, 300, false, settings));
  EXPECT_EQ(window->GetWidth(), 400);
  EXPECT_EQ(window->GetHeight(), 300);
  // A mode the display cannot take falls back to the previous window.
  EXPECT_FALSE(window->Create(1000, 700, true, settings));
  EXPECT_TRUE(window->IsCreated());
  EXPECT_FALSE(window->IsFullScreen());
  EXPECT_EQ(window->GetWidth(), 400);
  System::Think();
}

TEST(SystemFatalTest, AnInstalledHandlerIsKept) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    SetFatalErrorHandler(
        [](const std::string& m) { std::fprintf(stderr, "mine: %s\n", m.c_str()); }, false);
    System::Init();
    FatalError("boom");
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(255), "mine: boom");
}

TEST(SystemFatalTest, TheDefaultHandlerIsReplacedByAMessageBox) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    // Without a display no box can be shown, and its title and text go to the log instead.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    System::Init();
    FatalError("boom");
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(255), "\\] Fatal Error: boom\n");
}

}  // namespace
