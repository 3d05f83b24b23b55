// Plon/platform/sdl/SdlJoystick: the SDL back end's joysticks: the window's list of opened devices
// and the reading of one device as the 60 joystick keys.
#pragma once

#include <SDL.h>

#include "Plon/input/Key.h"
#include "Plon/platform/Os.h"

struct OsJoystick {
  SDL_Joystick* joystick = nullptr;
};

// One polling pass over the joysticks: holds SDL's joystick lock and brings every device's state
// up to date, so the reads of the pass see one moment.
class JoystickPass {
 public:
  JoystickPass();
  ~JoystickPass();
  JoystickPass(const JoystickPass&) = delete;
  JoystickPass& operator=(const JoystickPass&) = delete;

  // The amounts of the joystick's 60 keys: axes to ±1.0 in both directions, hats as their up,
  // right, down and left components, buttons 1.0 or 0.0. False when the device is gone.
  bool Read(OsJoystick* joystick, float amounts[kNumJoystickKeys]);
};

// Closes the window's joysticks and empties its list.
void CloseJoysticks(OsWindowData* data);
