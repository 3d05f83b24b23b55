// Plon/platform/sdl/SdlScancodes: the SDL back end's translation of SDL's keyboard scan codes and
// mouse buttons to keys.
#pragma once

#include "Plon/input/Key.h"

// The keyboard key of an SDL_Scancode, or kAnyKey for a key that has no index.
PlonKey TranslateSdlScancode(int scancode);
// The mouse button key of an SDL mouse button number (1 left, 2 middle, 3 right, 4 and 5 the
// extra buttons, ...), or kAnyKey beyond the eighth button.
PlonKey TranslateSdlMouseButton(int button);
