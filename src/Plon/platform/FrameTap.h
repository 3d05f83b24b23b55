// Plon/platform/FrameTap: the points where the outside world enters a frame: the clock reading at
// its start, the state of its window, the joystick count and the raw input readings. Whatever the
// platform reports at those points passes through the tap installed with System::SetFrameTap,
// which may write it down (a recording) or put other values in its place (a replay). Everything
// else a frame does follows from these values and the game's own code.
#pragma once

#include <vector>

#include "Plon/input/OsKeyEvent.h"

// What the window object reads of its platform window once per frame.
struct OsWindowState {
  int x = 0, y = 0;           // screen position of the client area's top-left corner
  int width = 0, height = 0;  // client-area size
  bool is_in_focus = false;
  bool focus_changed = false;  // the focus changed, maybe back again, since the last frame
  bool is_minimized = false;
  bool close_requested = false;  // the user asked to close the window
};

class FrameTap {
 public:
  virtual ~FrameTap() = default;

  // A frame starts; `now` is its reading of the ProgramClock, after pacing.
  virtual void OnFrameStart(int* now) = 0;
  // The window object's frame reads its window (only while the window exists).
  virtual void OnWindowState(OsWindowState* state) = 0;
  // The input system counted the joysticks.
  virtual void OnJoystickCount(int* count) = 0;
  // The input system takes the frame's readings: never empty, the snapshot last.
  virtual void OnInputReadings(std::vector<OsKeyEvent>* readings) = 0;
};
