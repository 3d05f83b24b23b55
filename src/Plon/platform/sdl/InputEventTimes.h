// Plon/platform/sdl/InputEventTimes: what the event filters of x11/ and win32/ share. SDL hands
// the system's event (an X event, a window message) to the filter just before the SDL input
// event made of it; the system event's time waits here for that event, which takes it.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "Plon/platform/sdl/ServerClock.h"

// What a system event becomes among SDL's input events.
enum class InputKind { kNone, kKeyDown, kKeyUp, kButtonDown, kButtonUp, kMotion };

struct InputEventTimes {
  ServerClock clock;  // the system's event times on SDL's ticks
  InputKind pending_kind = InputKind::kNone;
  uint32_t pending_time = 0;

  // The system event just seen, at `time`, becomes an SDL event of `kind`.
  void Expect(InputKind kind, uint32_t time) {
    pending_kind = kind;
    pending_time = time;
  }
  // For every SDL event: an input event of the kind expected is stamped with the system event's
  // time; any input event uses the time up. False for the filter's events, which SDL drops.
  bool Stamp(SDL_Event* event);
  void Drop() { pending_kind = InputKind::kNone; }
};
