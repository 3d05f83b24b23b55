#include "Plon/platform/sdl/SdlServerTimes.h"

#include <SDL_syswm.h>  // the X event inside SDL_SYSWMEVENT

#include <cstring>

#include "Plon/platform/sdl/InputEventTimes.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>  // the time of a raw motion event

namespace {

// The filter's state. SDL calls the filter on the thread that pushes the event: for X events and
// the input events made of them, the main thread in its pump.
struct ServerTimes {
  InputEventTimes times;  // on the server's clock
  // XInput 2's extension code on the display, -1 without it.
  int xinput_opcode = -1;
  // The property whose change reports the server's time.
  Atom probe = None;
};
ServerTimes gServerTimes;

// The server time of an X event and the kind of SDL event it becomes (kNone for a property
// change, which only tells the time). False for events without a time, and for crossing events,
// whose time is stale when a pointer warp caused them.
bool ServerTimeOf(const XEvent& x, InputKind* kind, uint32_t* time) {
  switch (x.type) {
    case KeyPress: *kind = InputKind::kKeyDown, *time = uint32_t(x.xkey.time); return true;
    case KeyRelease: *kind = InputKind::kKeyUp, *time = uint32_t(x.xkey.time); return true;
    case ButtonPress: *kind = InputKind::kButtonDown, *time = uint32_t(x.xbutton.time); return true;
    case ButtonRelease: *kind = InputKind::kButtonUp, *time = uint32_t(x.xbutton.time); return true;
    case MotionNotify: *kind = InputKind::kMotion, *time = uint32_t(x.xmotion.time); return true;
    case PropertyNotify: *kind = InputKind::kNone, *time = uint32_t(x.xproperty.time); return true;
    case GenericEvent:
      // Motion comes through XInput 2, whose event SDL turns into SDL motion before it passes it
      // on; the raw motion of the same device event, with the same time, comes just before.
      if (x.xcookie.extension != gServerTimes.xinput_opcode || x.xcookie.evtype != XI_RawMotion ||
          !x.xcookie.data)
        return false;
      *kind = InputKind::kMotion;
      *time = uint32_t(static_cast<const XIRawEvent*>(x.xcookie.data)->time);
      return true;
    default: return false;
  }
}

int FilterEvent(void*, SDL_Event* event) {
  ServerTimes& s = gServerTimes;
  if (event->type == SDL_SYSWMEVENT) {
    const SDL_SysWMmsg* msg = event->syswm.msg;
    InputKind kind = InputKind::kNone;
    uint32_t time = 0;
    s.times.Drop();
    if (msg->subsystem != SDL_SYSWM_X11) return 0;
    const XEvent& x = msg->msg.x11.event;
    if (!ServerTimeOf(x, &kind, &time) || time == CurrentTime) return 0;
    // SDL stamped the event with its ticks when it pushed it, just now. Another client's
    // synthetic event carries whatever time its sender wrote: not the server's clock.
    if (!x.xany.send_event) s.times.clock.Observe(time, event->common.timestamp);
    if (s.times.clock.IsKnown()) s.times.Expect(kind, time);
  }
  return s.times.Stamp(event);
}

}  // namespace

void StartServerEventTimes() {
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_SetEventFilter(FilterEvent, nullptr);
}

void SyncServerClock(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  ServerTimes& s = gServerTimes;
  if (s.probe == None) {
    s.probe = XInternAtom(display, "_PLON_SERVER_TIME", False);
    int first_event = 0, first_error = 0;
    if (!XQueryExtension(display, "XInputExtension", &s.xinput_opcode, &first_event, &first_error))
      s.xinput_opcode = -1;
  }
  // Appending nothing changes nothing, but the server reports the change with its time. After
  // the round trip the report is in, and the pump hands it to the filter at once. A busy machine
  // may hold the program up between the two: the best of a few rounds counts.
  for (int round = 0; round < 3; ++round) {
    unsigned char nothing = 0;
    XChangeProperty(display, info.info.x11.window, s.probe, XA_INTEGER, 32, PropModeAppend,
                    &nothing, 0);
    XSync(display, False);
    SDL_PumpEvents();
  }
  DropUnclaimedServerTime();
}

void DropUnclaimedServerTime() { gServerTimes.times.Drop(); }

#else

void StartServerEventTimes() {}
void SyncServerClock(SDL_Window*) {}
void DropUnclaimedServerTime() {}

#endif

bool SystemInputPending() { return false; }
