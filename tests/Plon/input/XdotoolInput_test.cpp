// End to end on the virtual X display: real key presses, mouse motion, clicks and wheel notches
// sent by xdotool reach the window object's window, become readings and, through the frames of
// System::Think, arrive at a listener of the window's Input as named key events.
#include <gtest/gtest.h>

#include <thread>

#include "Plon/System.h"
#include "Plon/frames/PlonWindow.h"
#include "os_input_harness.h"
#include "support/private_display.h"
#include "support/process.h"

namespace {

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new InputTestEnvironment);
// Windows of tests running at the same time would take the focus, and the keys, away.
const auto* const gDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayForSuite("XdotoolTest"));

const char kXdotool[] = "/usr/bin/xdotool";

class XdotoolTest : public ::testing::Test {
 protected:
  void SetUp() override { System::Init(); }
  void TearDown() override {
    if (input_) input_->RemoveListener(&log_);
    System::ShutDown();
  }

  void OpenAndFind() {
    title_ =
        std::string("input ") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    PlonWindow* window = System::GetInstance()->window();
    window->SetTitle(title_);
    PlonWindowSettings settings;
    settings.is_resizable = false;
    ASSERT_TRUE(window->Create(240, 180, false, settings));
    data_ = window->GetOsData();
    input_ = window->GetInput();
    input_->AddListener(&log_);
    ProcessResult found = RunProcess({kXdotool, "search", "--name", "^" + title_ + "$"});
    ASSERT_EQ(found.exit_code, 0) << found.err;
    window_id_ = found.out.substr(0, found.out.find('\n'));
    ASSERT_FALSE(window_id_.empty());
    FramesUntil([] { return false; }, 100);  // the window settles and takes the focus
  }

  // Runs xdotool with the arguments while the frames go on, as a player acts on a running game;
  // then frames until `done`. Should the focus still go astray, the window takes it back and the
  // gesture is tried again.
  bool Act(const std::vector<std::string>& args, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      RunProcess({kXdotool, "windowfocus", "--sync", window_id_});
      FramesUntil([this] { return data_->is_in_focus; }, 500);
      std::vector<std::string> argv = {kXdotool};
      argv.insert(argv.end(), args.begin(), args.end());
      ProcessResult result;
      std::thread sender([&] { result = RunProcess(argv); });
      bool ok = FramesUntil(done, 3000);
      sender.join();
      EXPECT_EQ(result.exit_code, 0) << result.err;
      if (ok) return true;
    }
    return false;
  }

  bool FramesUntil(const std::function<bool()>& done, int ms = 2000) {
    return RunFramesUntil([] { System::Think(); }, done, ms);
  }

  std::string title_;
  OsWindowData* data_ = nullptr;
  Input* input_ = nullptr;
  NameLog log_;
  std::string window_id_;
};

TEST_F(XdotoolTest, KeysReachTheListenerWithTheirNames) {
  OpenAndFind();
  ASSERT_TRUE(Act({"key", "--delay", "40", "a", "keydown", "--delay", "40", "Shift_L", "key",
                   "--delay", "40", "Tab", "keyup", "--delay", "40", "Shift_L", "key", "Return"},
                  [this] { return log_.Has("release Enter,Gui confirm"); }))
      << ::testing::PrintToString(log_.lines);
  std::vector<std::string> expected = {
      "press A", "release A", "press Left shift,Shift", "press Tab,Gui select prev",
      "release Tab,Gui select prev", "release Left shift,Shift", "press Enter,Gui confirm",
      "release Enter,Gui confirm"};
  // The sequence, in order, at the end of the log (a retried attempt may have left a part of it).
  ASSERT_GE(log_.lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(log_.lines.end() - expected.size(), log_.lines.end()),
            expected);
}

TEST_F(XdotoolTest, MotionClicksAndWheelReachTheListener) {
  OpenAndFind();
  ASSERT_TRUE(Act({"mousemove", "--window", window_id_, "60", "40"},
                  [this] { return input_->GetMouseX() == 60 && input_->GetMouseY() == 40; }))
      << input_->GetMouseX() << "," << input_->GetMouseY() << " window " << data_->x << ","
      << data_->y << ::testing::PrintToString(log_.lines);
  ASSERT_TRUE(Act({"mousemove_relative", "--", "30", "0"}, [this] {
    return log_.Has("release Mouse right");
  })) << ::testing::PrintToString(log_.lines);
  EXPECT_TRUE(log_.Has("press Mouse right"));
  EXPECT_GT(input_->GetMouseX(), 60);  // further right (a retried gesture moves twice)
  ASSERT_TRUE(Act({"click", "1"}, [this] {
    return log_.Has("release Left mouse button,Gui primary click");
  })) << ::testing::PrintToString(log_.lines);
  EXPECT_TRUE(log_.Has("press Left mouse button,Gui primary click"));
  ASSERT_TRUE(Act({"click", "3"},
                  [this] { return log_.Has("release Right mouse button,Gui secondary click"); }));
  // A wheel notch holds its key for 150 ms, then releases it.
  ASSERT_TRUE(Act({"click", "5"}, [this] {
    return log_.Has("release Mouse wheel down,Gui scroll down");
  })) << ::testing::PrintToString(log_.lines);
  EXPECT_TRUE(log_.Has("press Mouse wheel down,Gui scroll down"));
}

}  // namespace
