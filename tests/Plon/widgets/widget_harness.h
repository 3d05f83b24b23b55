// Widgets driven the way a player drives them: raw key and mouse readings go through a real
// Input (over a scripted platform window) into the window object's focus routing, one frame at
// a time (frames think, the input step dispatches, the tree is laid out and pings resolved).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "Plon/frames/PlonWindow.h"
#include "Plon/frames/text_test_util.h"
#include "Plon/input/Input.h"

// What the scripted platform reports, set by the test.
struct ScriptedPlatform {
  std::vector<OsKeyEvent> pending;
  int now = 1000;
  int cursor_x = 0, cursor_y = 0;  // the window sits at (0, 0) of the screen
  bool num_lock = false;
  // For code that runs frames itself (System::Think): each platform read takes the next batch of
  // (key, amount) readings and advances the clock by 10 ms.
  std::deque<std::vector<std::pair<PlonKey, float>>> batches;
  bool clock_per_read = false;
};

// The window as the Input sees it; key events go on to the window object's routing.
class ScriptedInputWindow : public InputWindow {
 public:
  ScriptedInputWindow(ScriptedPlatform* p, PlonWindow* window) : p_(p), window_(window) {}
  std::vector<OsKeyEvent> GetInputEvents() override {
    if (p_->clock_per_read) p_->now += 10;
    if (!p_->batches.empty()) {
      for (const auto& reading : p_->batches.front()) {
        OsKeyEvent e;
        e.key = reading.first;
        e.press_amount = reading.second;
        e.time = p_->now;
        e.cursor_x = p_->cursor_x;
        e.cursor_y = p_->cursor_y;
        p_->pending.push_back(e);
      }
      p_->batches.pop_front();
    }
    std::vector<OsKeyEvent> events;
    events.swap(p_->pending);
    OsKeyEvent snapshot;
    snapshot.time = p_->now;
    snapshot.cursor_x = p_->cursor_x;
    snapshot.cursor_y = p_->cursor_y;
    snapshot.is_num_lock_set = p_->num_lock;
    events.push_back(snapshot);
    return events;
  }
  void GetWindowPosition(int* x, int* y) override { *x = *y = 0; }
  void GetWindowSize(int* width, int* height) override {
    *width = window_->GetWidth();
    *height = window_->GetHeight();
  }
  bool GetFocusState() override { return true; }
  void ShowMouseCursor(bool) override {}
  void SetMousePosition(int, int) override {}
  int RefreshJoysticks() override { return 0; }
  void OnKeyEvent(const KeyEvent& event) override { window_->OnKeyEvent(event); }

 private:
  ScriptedPlatform* p_;
  PlonWindow* window_;
};

struct WidgetTest : WindowWithFont {
  ScriptedPlatform platform;

  void SetUp() override {
    WindowWithFont::SetUp();
    window->SetInput(
        std::make_unique<Input>(std::make_unique<ScriptedInputWindow>(&platform, window)));
    Frame();
  }
  Input* input() { return window->GetInput(); }
  // A reading at the current time, where the cursor is now.
  void Reading(const PlonKey& key, float amount) {
    OsKeyEvent e;
    e.key = key;
    e.press_amount = amount;
    e.time = platform.now;
    e.cursor_x = platform.cursor_x;
    e.cursor_y = platform.cursor_y;
    e.is_num_lock_set = platform.num_lock;
    platform.pending.push_back(e);
  }
  void Press(const PlonKey& key) { Reading(key, 1); }
  void Release(const PlonKey& key) { Reading(key, 0); }
  void MoveMouse(int x, int y) {
    platform.cursor_x = x;
    platform.cursor_y = y;
    Reading(kNoKey, 0);
  }
  // One window frame of dt ms without drawing.
  void Frame(int dt = 10) {
    platform.now += dt;
    window->GetRootFrame()->Think(dt);
    input()->Think(false, dt);
    window->LayOut();
  }
  void Frames(int n, int dt = 10) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // Pressed in one frame, released in the next.
  void Tap(const PlonKey& key) {
    Press(key);
    Frame();
    Release(key);
    Frame();
  }
  void Type(const PlonKey& key) { Tap(key); }
  void ClickAt(int x, int y) {
    MoveMouse(x, y);
    Tap(kKeyLeftMouseButton);
  }
  ListId Add(PlonFrame* frame, float x = 0, float y = 0, float hj = 0, float vj = 0) {
    ListId id = window->AddFrame(frame, x, y, hj, vj, 0);
    window->LayOut();
    return id;
  }
};
