// Plon/input/OsKeyEvent: one raw device reading, as the platform layer queues it for the input
// system.
#pragma once

#include "Plon/input/Key.h"

struct OsKeyEvent {
  // A keyboard, mouse or joystick key, or kNoKey for mouse motion and the state snapshot.
  PlonKey key = kNoKey;
  float press_amount = 0;
  // Mouse motion in pixels; only with kNoKey.
  int dx = 0, dy = 0;
  // ProgramClock::GetTime of the reading, in ms.
  int time = 0;
  // Cursor position in screen coordinates and the lock toggles when the reading was taken.
  int cursor_x = 0, cursor_y = 0;
  bool is_num_lock_set = false;
  bool is_caps_lock_set = false;
};
