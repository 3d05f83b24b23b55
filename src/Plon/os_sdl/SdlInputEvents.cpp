// Stand-in until the input readings land: keyboard, mouse and wheel events are dropped here.
#include "Plon/os_sdl/SdlInputEvents.h"

void HandleInputEvent(const SDL_Event&) {}
