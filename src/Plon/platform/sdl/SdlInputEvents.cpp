// Plon/platform/sdl/SdlInputEvents: keyboard, mouse and wheel events of the SDL event pump become
// input readings of their window, stamped with the event's own time (the X server's where
// SdlServerTimes found it). The system's key-repeat events are dropped (Input makes its own
// repeats), and readings count only while the window has focus, as with a foreground device.
#include "Plon/platform/sdl/SdlInputEvents.h"

#include <algorithm>

#include "Plon/platform/sdl/SdlInputPolling.h"
#include "Plon/platform/sdl/SdlScancodes.h"
#include "Plon/platform/sdl/SdlWindow.h"

namespace {

// More notches than this in one event come from a broken device, not a hand.
constexpr int kMaxWheelNotches = 16;

Uint32 GetWindowId(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    default: return 0;
  }
}

void QueueReading(const SDL_Event& event, OsWindowData* data, InputPollingThread* input) {
  OsKeyEvent reading;
  reading.time = GetSdlEventTime(event.common.timestamp);
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat) return;
      reading.key = TranslateSdlScancode(event.key.keysym.scancode);
      if (reading.key == kAnyKey) return;
      reading.press_amount = event.type == SDL_KEYDOWN ? 1.0f : 0.0f;
      Uint16 mod = event.key.keysym.mod;
      input->SetLocks(mod & KMOD_NUM, mod & KMOD_CAPS);
      input->Queue(reading);
      return;
    }
    case SDL_MOUSEMOTION:
      input->SetCursor(data->x + event.motion.x, data->y + event.motion.y);
      reading.dx = event.motion.xrel;
      reading.dy = event.motion.yrel;
      input->Queue(reading);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      input->SetCursor(data->x + event.button.x, data->y + event.button.y);
      reading.key = TranslateSdlMouseButton(event.button.button);
      if (reading.key == kAnyKey) return;
      reading.press_amount = event.type == SDL_MOUSEBUTTONDOWN ? 1.0f : 0.0f;
      input->Queue(reading);
      return;
    case SDL_MOUSEWHEEL: {
      input->SetCursor(data->x + event.wheel.mouseX, data->y + event.wheel.mouseY);
      int notches =
          event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      PlonKey key = notches > 0 ? kKeyMouseWheelUp : kKeyMouseWheelDown;
      for (int i = std::min(std::abs(notches), kMaxWheelNotches); i > 0; --i)
        input->QueueWheelNotch(key, reading.time);
      return;
    }
    default:
      return;
  }
}

}  // namespace

void HandleInputEvent(const SDL_Event& event) {
  OsWindowData* data = FindWindowData(GetWindowId(event));
  if (!data || !data->is_in_focus || !data->polling_thread) return;
  InputPollingThread* input = GetPollingThread(data);
  data->mutex->Acquire();
  QueueReading(event, data, input);
  data->mutex->Release();
}
