// Plon/platform/sdl/SdlEvents: the SDL back end's message pump: window events update the window
// records as the native window procedure would; keyboard, mouse and wheel events become input
// readings.
#include "Plon/platform/sdl/SdlInputEvents.h"
#include "Plon/platform/sdl/SdlServerTimes.h"
#include "Plon/platform/sdl/SdlWindow.h"

namespace {

void HandleWindowEvent(const SDL_WindowEvent& event) {
  OsWindowData* data = FindWindowData(event.windowID);
  if (!data) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_MOVED:
      data->x = event.data1;
      data->y = event.data2;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // While minimised the size keeps its last visible value.
      if (!data->is_minimized) {
        data->width = event.data1;
        data->height = event.data2;
      }
      break;
    // SDL itself minimises a full-screen window that loses focus, leaves the full-screen display
    // mode on minimising and enters it again on restoring.
    case SDL_WINDOWEVENT_MINIMIZED:
      data->is_minimized = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      data->is_minimized = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      data->focus_changed = true;
      data->is_in_focus = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      // The window object destroys itself in answer; `data` is gone afterwards, and with it
      // the callback, so the call runs on a copy that outlives it.
      if (data->on_close_request) std::function<void()>(data->on_close_request)();
      break;
    default:
      break;
  }
}

}  // namespace

void Os::PumpMessages() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // A poll cycle pumps the system's queue once; input that the pump left there is taken by more
  // cycles, so that the frame sees everything that happened before it. Bounded, as a flood of
  // mouse motion could keep the queue from ever emptying.
  constexpr int kMaxPollCycles = 16;
  for (int cycle = 0; cycle < kMaxPollCycles; ++cycle) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_WINDOWEVENT:
          HandleWindowEvent(event.window);
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
          HandleInputEvent(event);
          break;
        default:
          break;
      }
    }
    DropUnclaimedServerTime();
    if (!SystemInputPending()) break;
  }
}
