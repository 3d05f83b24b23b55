/*
 * Hands a system event's time to the next SDL input event when that event is of the expected kind.
 */
#include "Plon/platform/sdl/InputEventTimes.h"

namespace {

InputKind KindOf(Uint32 sdl_event_type) {
  switch (sdl_event_type) {
    case SDL_KEYDOWN: return InputKind::kKeyDown;
    case SDL_KEYUP: return InputKind::kKeyUp;
    case SDL_MOUSEBUTTONDOWN:
    // A wheel event takes a time expected for a button press.
    case SDL_MOUSEWHEEL: return InputKind::kButtonDown;
    case SDL_MOUSEBUTTONUP: return InputKind::kButtonUp;
    case SDL_MOUSEMOTION: return InputKind::kMotion;
    default: return InputKind::kNone;
  }
}

}  // namespace

bool InputEventTimes::Stamp(SDL_Event* event) {
  if (event->type == SDL_SYSWMEVENT) return false;  // nothing else reads them
  const InputKind kind = KindOf(event->type);
  if (kind == InputKind::kNone) return true;
  if (kind == pending_kind)
    event->common.timestamp = clock.ToLocal(pending_time, event->common.timestamp);
  // Any input event, matching or not, clears the pending time.
  Drop();
  return true;
}
