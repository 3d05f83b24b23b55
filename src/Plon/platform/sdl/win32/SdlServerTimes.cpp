// Windows: SDL hands each window message to the event filter (as SDL_SYSWMEVENT) just before the
// SDL events it becomes, and GetMessageTime gives that message's time on the system's millisecond
// tick (GetTickCount's clock). The filter moves the SDL event's timestamp back to it, as the X11
// build does with the server's time.
#undef NOUSER  // the window messages and GetMessageTime
#include "Plon/platform/sdl/SdlServerTimes.h"

#include <SDL_syswm.h>  // the window message inside SDL_SYSWMEVENT
#include <windows.h>

#include "Plon/platform/sdl/InputEventTimes.h"

namespace {

// The window messages' times on SDL's ticks. SDL calls the filter on the main thread, in its pump.
InputEventTimes gMessageTimes;

InputKind KindOfMessage(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return InputKind::kKeyDown;
    case WM_KEYUP:
    case WM_SYSKEYUP: return InputKind::kKeyUp;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: return InputKind::kButtonDown;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONUP: return InputKind::kButtonUp;
    case WM_MOUSEMOVE: return InputKind::kMotion;
    default: return InputKind::kNone;
  }
}

int FilterEvent(void*, SDL_Event* event) {
  InputEventTimes& s = gMessageTimes;
  if (event->type == SDL_SYSWMEVENT) {
    const SDL_SysWMmsg* msg = event->syswm.msg;
    s.Drop();
    const InputKind kind =
        msg->subsystem == SDL_SYSWM_WINDOWS ? KindOfMessage(msg->msg.win.msg) : InputKind::kNone;
    if (kind != InputKind::kNone) {
      // SDL stamped the event with its ticks when it pushed it, just now, inside the message's
      // handling: GetMessageTime is the time of the message being handled.
      const uint32_t time = uint32_t(GetMessageTime());
      s.clock.Observe(time, event->common.timestamp);
      s.Expect(kind, time);
    }
  }
  return s.Stamp(event);
}

}  // namespace

void StartServerEventTimes() {
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_SetEventFilter(FilterEvent, nullptr);
}

// Both clocks are this machine's: one reading of each, taken together, relates them from the
// first event on. The message tick advances in steps of the system timer, so the readings of
// later messages refine it.
void SyncServerClock(SDL_Window*) { gMessageTimes.clock.Observe(GetTickCount(), SDL_GetTicks()); }

void DropUnclaimedServerTime() { gMessageTimes.Drop(); }

bool SystemInputPending() { return HIWORD(GetQueueStatus(QS_INPUT)) != 0; }
