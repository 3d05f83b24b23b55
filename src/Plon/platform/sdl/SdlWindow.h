// Plon/platform/sdl/SdlWindow: the SDL back end's own view of a window, shared by its source files
// only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "Plon/platform/Os.h"

struct OsNativeWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext gl_context = nullptr;
  // The icons as sent, in the layout of MakeIconPixels; empty when not set.
  std::vector<uint32_t> big_icon;
  int big_icon_size = 0;
  std::vector<uint32_t> small_icon;
  int small_icon_size = 0;
};

// The record of a window by its handle (the SDL window id), or null.
OsWindowData* FindWindowData(OsWindowHandle handle);
