// Plon/platform/sdl/SdlJoystick: the SDL back end's joysticks: the window's list of opened devices
// and the reading of one device as the 60 joystick keys.
#pragma once

#include <SDL.h>

#include <vector>

#include "Plon/input/Key.h"
#include "Plon/platform/Os.h"
#include "Plon/platform/sdl/JoystickLayout.h"

struct OsJoystick {
  SDL_Joystick* joystick = nullptr;
  // Set for a device SDL knows as a game controller (its mapping database): read through the
  // mapping, so that every common pad gives the same keys.
  SDL_GameController* controller = nullptr;
  // Other devices: the slot of each of SDL's axes; hats and buttons keep SDL's order.
  std::vector<AxisSlot> axis_slots;
};

// Opens SDL's device `index`: as a game controller when SDL has a mapping for it, otherwise as a
// joystick whose axes go to the slots of their kind. Null when it cannot be opened.
OsJoystick* OpenJoystick(int index);
void CloseJoystick(OsJoystick* joystick);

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
