// Input over a real platform window (Os::CreateWindow on the virtual X display), driven by the
// SDL event pump and the polling thread, for tests of the SDL back end's readings.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Plon/System.h"
#include "Plon/input/Input.h"
#include "Plon/platform/Os.h"
#include "input_harness.h"

// The window as Input sees it, straight over an OsWindowData (the window object's adapter needs
// a whole window object).
class OsDataInputWindow : public InputWindow {
 public:
  explicit OsDataInputWindow(OsWindowData* data) : data_(data) {}
  std::vector<OsKeyEvent> GetInputEvents() override { return Os::GetInputEvents(data_); }
  void GetWindowPosition(int* x, int* y) override { Os::GetWindowPosition(data_, x, y); }
  void GetWindowSize(int* width, int* height) override { Os::GetWindowSize(data_, width, height); }
  bool GetFocusState() override {
    bool in_focus, changed;
    Os::GetFocusState(data_, &in_focus, &changed);
    return in_focus;
  }
  void ShowMouseCursor(bool visible) override { Os::ShowMouseCursor(visible); }
  void SetMousePosition(int x, int y) override { Os::SetMousePosition(x, y); }
  int RefreshJoysticks() override {
    Os::RefreshJoysticks(data_);
    return Os::GetNumJoysticks(data_);
  }
  void OnKeyEvent(const KeyEvent&) override {}

 private:
  OsWindowData* data_;
};

// Records every event but ticks as "press A", in order.
class NameLog : public KeyListener {
 public:
  void OnKeyEvent(const KeyEvent& event) override {
    if (event.type != KeyEvent::kNothing) lines.push_back(DescribeEvent(event));
  }
  bool Has(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
  std::vector<std::string> lines;
};

// Runs `frame` every 10 ms or so until `done` holds or `ms` pass; returns whether it held.
inline bool RunFramesUntil(const std::function<void()>& frame, const std::function<bool()>& done,
                           int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    frame();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class OsInputTest : public ::testing::Test {
 protected:
  // A window placed away from where other tests' windows open, titled after the test.
  void Open(int x = 1000, int y = 800, int width = 240, int height = 180) {
    title_ =
        std::string("input ") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    data_ = Os::CreateWindow(title_, x, y, width, height, false, 0, nullptr, false);
    ASSERT_NE(data_, nullptr);
    input_ = std::make_unique<Input>(std::make_unique<OsDataInputWindow>(data_));
    input_->AddListener(&log_);
  }
  void TearDown() override {
    input_.reset();
    if (data_) Os::DestroyWindow(data_);
  }

  // One frame as the window object runs it: the pump, then the input step.
  void Frame() {
    Os::PumpMessages();
    bool in_focus, changed;
    Os::GetFocusState(data_, &in_focus, &changed);
    input_->Think(!in_focus || changed, 16);
  }

  bool FramesUntil(const std::function<bool()>& done, int ms = 2000) {
    return RunFramesUntil([this] { Frame(); }, done, ms);
  }

  std::string title_;
  OsWindowData* data_ = nullptr;
  std::unique_ptr<Input> input_;
  NameLog log_;
};
