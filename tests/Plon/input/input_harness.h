// Drives an Input with scripted raw readings at chosen times, through a scripted window, and
// records the key events it dispatches as readable lines ("1490 repeat A").
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Plon/foundation/Base.h"
#include "Plon/input/Input.h"

// The derived keys exist once per process, before any Input, as at start-up; death tests print
// the fatal message on standard error.
class InputTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    SetFatalErrorHandler([](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); },
                         false);
    if (GetNumDerivedKeys() == 0) InitDerivedKeys();
  }
};

// Key names joined with ",", and the event type, as one line.
inline std::string DescribeEvent(const KeyEvent& event) {
  static const char* const kTypes[] = {"tick", "release", "press", "repeat", "double"};
  std::string keys;
  for (const PlonKey& key : event.keys) keys += (keys.empty() ? "" : ",") + GetKeyName(key);
  return std::string(kTypes[event.type]) + " " + keys;
}

// Everything the window sees and records; owned by the Input, observed by the test.
struct ScriptedWindowState {
  std::vector<OsKeyEvent> pending;  // readings for the next GetInputEvents
  int now = 0;                      // time of the snapshot event
  int cursor_x = 0, cursor_y = 0;   // screen coordinates
  bool num_lock = false, caps_lock = false;
  int x = 100, y = 50, width = 640, height = 480;
  bool in_focus = true;
  int num_joysticks = 0;
  int refresh_count = 0;
  std::vector<bool> cursor_calls;     // every ShowMouseCursor argument
  std::vector<std::pair<int, int>> mouse_moves;
  std::vector<KeyEvent> window_events;  // every event, ticks included
  bool return_nothing = false;          // a broken platform: no snapshot either
};

class ScriptedWindow : public InputWindow {
 public:
  explicit ScriptedWindow(ScriptedWindowState* s) : s_(s) {}
  std::vector<OsKeyEvent> GetInputEvents() override {
    if (s_->return_nothing) return {};
    std::vector<OsKeyEvent> events;
    events.swap(s_->pending);
    OsKeyEvent snapshot;
    snapshot.time = s_->now;
    snapshot.cursor_x = s_->cursor_x;
    snapshot.cursor_y = s_->cursor_y;
    snapshot.is_num_lock_set = s_->num_lock;
    snapshot.is_caps_lock_set = s_->caps_lock;
    events.push_back(snapshot);
    return events;
  }
  void GetWindowPosition(int* x, int* y) override { *x = s_->x, *y = s_->y; }
  void GetWindowSize(int* width, int* height) override { *width = s_->width, *height = s_->height; }
  bool GetFocusState() override { return s_->in_focus; }
  void ShowMouseCursor(bool visible) override { s_->cursor_calls.push_back(visible); }
  void SetMousePosition(int x, int y) override { s_->mouse_moves.push_back({x, y}); }
  int RefreshJoysticks() override {
    ++s_->refresh_count;
    return s_->num_joysticks;
  }
  void OnKeyEvent(const KeyEvent& event) override { s_->window_events.push_back(event); }

 private:
  ScriptedWindowState* s_;
};

// Records the events of the listener side with the time of the 10 ms step they happened in:
// the k-th tick ends the step that starts at start_time + 10 k, so an event seen after k ticks
// belongs to the step at start_time + 10 k (a reading at a multiple of 10 gets its own time).
class EventLog : public KeyListener {
 public:
  void OnKeyEvent(const KeyEvent& event) override {
    if (event.type == KeyEvent::kNothing) {
      ++ticks_;
      return;
    }
    lines.push_back(std::to_string(start_time + 10 * ticks_) + " " + DescribeEvent(event));
  }
  int start_time = 0;
  std::vector<std::string> lines;

 private:
  int ticks_ = 0;
};

class InputHarness {
 public:
  explicit InputHarness(int start_time = 1000, int num_joysticks = 0) {
    window.num_joysticks = num_joysticks;
    input = std::make_unique<Input>(std::make_unique<ScriptedWindow>(&window));
    log.start_time = start_time;
    input->AddListener(&log);
    // The first frame enumerates the joysticks; when some are attached that counts as a focus
    // change, which drops the frame's readings, so a second frame starts the replay's clock.
    Frame(start_time);
    Frame(start_time);
  }

  void Reading(int time, const PlonKey& key, float amount) {
    OsKeyEvent e;
    e.key = key;
    e.press_amount = amount;
    e.time = time;
    window.pending.push_back(e);
  }
  void Press(int time, const PlonKey& key) { Reading(time, key, 1); }
  void Release(int time, const PlonKey& key) { Reading(time, key, 0); }
  void Motion(int time, int dx, int dy) {
    OsKeyEvent e;
    e.dx = dx;
    e.dy = dy;
    e.time = time;
    window.pending.push_back(e);
  }

  // One frame at time `now`, taking every pending reading.
  void Frame(int now, bool lost_focus = false) {
    int dt = now - window.now;
    window.now = now;
    std::stable_sort(window.pending.begin(), window.pending.end(),
                     [](const OsKeyEvent& a, const OsKeyEvent& b) { return a.time < b.time; });
    input->Think(lost_focus, dt);
  }

  // Frames every `interval` ms from the last frame until `end`, each taking the pending
  // readings up to its own time, as a game at that frame rate would see them.
  void FramesUntil(int end, int interval) {
    std::vector<OsKeyEvent> later;
    later.swap(window.pending);
    std::stable_sort(later.begin(), later.end(),
                     [](const OsKeyEvent& a, const OsKeyEvent& b) { return a.time < b.time; });
    size_t next = 0;
    for (int t = window.now + interval; t <= end; t += interval) {
      while (next < later.size() && later[next].time <= t) window.pending.push_back(later[next++]);
      Frame(t);
    }
    ASSERT_EQ(next, later.size()) << "readings after the last frame";
  }

  ScriptedWindowState window;
  std::unique_ptr<Input> input;
  EventLog log;
};
