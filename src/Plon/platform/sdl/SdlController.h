// Plon/platform/sdl/SdlController: a game controller read through SDL's mapping, so that every
// common pad gives a game the same keys whatever order its driver reports them in:
//   keys 0-3    left stick (X, Y)          keys 4-5    left trigger (Z; only "+" moves)
//   keys 6-7    right trigger (Rz)         keys 8-11   right stick (Rx, Ry)
//   keys 12-15  d-pad as the first hat     hats 2 to 4 stay at rest
//   buttons 1-17: A (south), B (east), X (west), Y (north), left shoulder, right shoulder, back,
//   start, left stick, right stick, guide, misc (share, capture, microphone), paddles 1 to 4,
//   touchpad; the first ten in the order an Xbox pad numbers them for DirectInput.
#pragma once

#include <SDL.h>

#include "Plon/input/Key.h"

// Fills the amounts of the controller's keys; the others stay as they are.
void ReadController(SDL_GameController* controller, float amounts[kNumJoystickKeys]);
