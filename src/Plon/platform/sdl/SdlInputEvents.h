// Plon/platform/sdl/SdlInputEvents: where the SDL back end's event pump hands keyboard, mouse and
// wheel events to the input readings of their window.
#pragma once

#include <SDL.h>

void HandleInputEvent(const SDL_Event& event);
