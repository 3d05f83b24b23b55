// Test support for window tests: looks at our windows from outside through the X server, and
// does to them what a user or a window manager would (focus, minimise, close).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Plon/platform/Os.h"

class X11Probe {
 public:
  X11Probe() : display_(XOpenDisplay(nullptr)) {
    // Windows of other programs come and go while the probe looks at them: a window that is
    // gone is no error of the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~X11Probe() {
    if (display_) XCloseDisplay(display_);
  }
  X11Probe(const X11Probe&) = delete;
  X11Probe& operator=(const X11Probe&) = delete;

  bool ok() const { return display_ != nullptr; }

  // The top-level window whose UTF-8 title is `title`, or 0.
  Window Find(const std::string& title) {
    Window root_return, parent;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children, &count);
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
      if (GetTitle(children[i]) == title) found = children[i];
    if (children) XFree(children);
    return found;
  }

  std::string GetTitle(Window window) {
    std::vector<unsigned char> bytes =
        GetProperty(window, "_NET_WM_NAME", XInternAtom(display_, "UTF8_STRING", False), 8);
    if (bytes.empty()) bytes = GetProperty(window, "WM_NAME", XA_STRING, 8);
    return std::string(bytes.begin(), bytes.end());
  }

  // The window's icon list, one value per entry as the window manager reads it.
  std::vector<unsigned long> GetIcons(Window window) {
    std::vector<unsigned char> bytes = GetProperty(window, "_NET_WM_ICON", XA_CARDINAL, 32);
    const unsigned long* values = reinterpret_cast<const unsigned long*>(bytes.data());
    std::vector<unsigned long> icons;
    // Xlib hands 32-bit items over in longs, sign-extended.
    for (size_t i = 0; i < bytes.size() / sizeof(long); ++i)
      icons.push_back(values[i] & 0xffffffffu);
    return icons;
  }

  struct Geometry {
    int x, y, width, height;
  };
  Geometry GetGeometry(Window window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window, &attributes);
    return {attributes.x, attributes.y, attributes.width, attributes.height};
  }

  // From now on, notes the requests of clients to minimise their windows, as a window manager
  // would receive them (without becoming one: other clients are left alone).
  void WatchMinimiseRequests() {
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
  }
  // Whether `window` asked to be minimised since the last call.
  bool SawMinimiseRequest(Window window) {
    Atom change_state = XInternAtom(display_, "WM_CHANGE_STATE", False);
    bool seen = false;
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == ClientMessage && event.xclient.window == window &&
          event.xclient.message_type == change_state && event.xclient.data.l[0] == IconicState)
        seen = true;
    }
    return seen;
  }

  // The mouse pointer's position on the screen.
  void GetPointer(int* x, int* y) {
    Window root, child;
    int window_x, window_y;
    unsigned mask;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, x, y, &window_x,
                  &window_y, &mask);
  }

  // What the close button of a window manager sends.
  void RequestClose(Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

  // Without a window manager, minimising a window is unmapping it and restoring is mapping it.
  void Unmap(Window window) {
    XUnmapWindow(display_, window);
    XSync(display_, False);
  }
  void Map(Window window) {
    XMapWindow(display_, window);
    XSync(display_, False);
  }
  void Move(Window window, int x, int y) {
    XMoveWindow(display_, window, x, y);
    XSync(display_, False);
  }
  void Focus(Window window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

  // A plain window of another client that takes the focus, as when the user switches away.
  Window CreateOtherWindow() {
    Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 50, 50, 0,
                                        0, 0);
    XMapWindow(display_, window);
    XSync(display_, False);
    return window;
  }
  void DestroyOtherWindow(Window window) {
    XDestroyWindow(display_, window);
    XSync(display_, False);
  }

  // The X server's clock now, in its milliseconds: the time it gives a property change (on a
  // window of the probe's own, which nobody sees).
  uint32_t GetServerTime() {
    if (!clock_window_) {
      clock_window_ =
          XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
      XSelectInput(display_, clock_window_, PropertyChangeMask);
    }
    unsigned char nothing = 0;
    XChangeProperty(display_, clock_window_, XA_WM_NAME, XA_STRING, 8, PropModeAppend, &nothing,
                    0);
    XEvent event;
    XWindowEvent(display_, clock_window_, PropertyChangeMask, &event);
    return uint32_t(event.xproperty.time);
  }
  // The code of an extension in the events of the server, -1 when it has none.
  int GetExtensionOpcode(const char* name) {
    int opcode = -1, first_event = 0, first_error = 0;
    return XQueryExtension(display_, name, &opcode, &first_event, &first_error) ? opcode : -1;
  }

 private:
  std::vector<unsigned char> GetProperty(Window window, const char* name, Atom type, int format) {
    Atom actual_type;
    int actual_format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    std::vector<unsigned char> result;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1 << 20,
                           False, type, &actual_type, &actual_format, &count, &remaining,
                           &data) == Success &&
        data && actual_format == format) {
      size_t item_size = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
      result.assign(data, data + count * item_size);
    }
    if (data) XFree(data);
    return result;
  }

  Display* display_;
  Window clock_window_ = 0;
};

// Pumps the platform's messages until `done` holds or two seconds pass; returns `done()`.
inline bool PumpUntil(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Os::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}
