// Plon/platform/Os: the whole platform interface of the game library, a class of static functions.
// The back end in Plon/platform/sdl/ implements it over SDL2; nothing outside the back end sees the
// native window system, so a second back end can stand beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Plon/input/OsKeyEvent.h"

class Mutex;
class Thread;
struct OsNativeWindow;  // the back end's objects of one window (window, GL context, icons)
struct OsJoystick;      // one opened joystick, as the back end keeps it

// Identifies a native window across the interface; 0 is no window.
using OsWindowHandle = uint32_t;

// One native window with its GL context and input devices, made by Os::CreateWindow and freed by
// Os::DestroyWindow. Position, size and focus are written on the main thread only.
struct OsWindowData {
  OsNativeWindow* native = nullptr;
  OsWindowHandle handle = 0;
  std::vector<OsJoystick*> joysticks;  // guarded by mutex
  Thread* polling_thread = nullptr;    // owned: the input polling thread
  Mutex* mutex = nullptr;              // owned: guards the polling thread's queue and joysticks
  bool is_full_screen = false;         // the display mode was changed for this window
  int x = 0, y = 0;                    // screen position of the client area's top-left corner
  int width = 0, height = 0;           // client-area size; kept while minimised
  bool is_in_focus = false;
  bool focus_changed = false;          // set on every activation change; cleared by GetFocusState
  bool is_minimized = false;
  // The user asked to close the window; the window object destroys itself in answer.
  std::function<void()> on_close_request;
};

// What the host asks of its window; the first two fields reach Os::CreateWindow.
struct PlonWindowSettings {
  int16_t stencil_bits = 0;
  bool is_resizable = true;
  int min_width = 128;
  int min_height = 128;
  float min_aspect_ratio = 0.40000004f;          // lowest width / height
  float min_inverse_aspect_ratio = 0.22500001f;  // lowest height / width

  bool operator==(const PlonWindowSettings& o) const {
    return stencil_bits == o.stencil_bits && is_resizable == o.is_resizable &&
           min_width == o.min_width && min_height == o.min_height &&
           min_aspect_ratio == o.min_aspect_ratio &&
           min_inverse_aspect_ratio == o.min_inverse_aspect_ratio;
  }
  bool operator!=(const PlonWindowSettings& o) const { return !(*this == o); }
};

// A picture for a window icon: width × height pixels of red, green, blue and alpha bytes, top row
// first.
struct OsIconImage {
  int width = 0;
  int height = 0;
  const uint8_t* rgba = nullptr;
};

// Which of a window's two icons: the big one (task switcher, title bar) or the small one.
enum class OsIconKind { kBig, kSmall };

class Os {
 public:
  // Starts the clock, and the video when it can (the first window says why it could not);
  // everything else comes up with the first window.
  static void Init();
  static void ShutDown();

  // Monotonic milliseconds and microseconds from a fixed origin (Os::Init); Sleep(0) yields.
  static int GetTime();
  static int64_t GetTimeMicro();
  static void Sleep(int ms);

  // Handles every pending native event: window events update the window records, keyboard,
  // mouse and wheel events go to the input readings.
  static void PumpMessages();

  // A window with a double-buffered RGBA compatibility GL context made current, or null on any
  // failure with everything made so far torn down. x = y = -1 lets the system place it.
  static OsWindowData* CreateWindow(const std::string& title, int x, int y, int width, int height,
                                    bool full_screen, int stencil_bits, const OsIconImage* icon,
                                    bool is_resizable);
  static void DestroyWindow(OsWindowData* data);

  static void SetTitle(OsWindowData* data, const std::string& title);
  // Replaces the window's big icon (transparent where the picture's alpha is 0); null removes it.
  static void SetIcon(OsWindowData* data, const OsIconImage* icon);
  // Sends an icon to a native window, as the host does with its own icons.
  static void SendIcon(OsWindowHandle window, OsIconKind kind, const OsIconImage& icon);

  static void GetWindowPosition(const OsWindowData* data, int* x, int* y);
  static void GetWindowSize(const OsWindowData* data, int* width, int* height);
  // Resizes the client area, keeping the top-left corner.
  static void SetWindowSize(OsWindowData* data, int width, int height);
  // Returns both flags and clears focus_changed.
  static void GetFocusState(OsWindowData* data, bool* is_in_focus, bool* focus_changed);
  static bool IsMinimized(const OsWindowData* data);

  static void SwapBuffers(OsWindowData* data);
  // Waits for the vertical blank on buffer swaps where the driver allows it.
  static void SetVSync(bool enable);
  // The display's refresh rate in Hz, 0 when unknown.
  static int GetRefreshRate();

  // Every input reading queued since the last call, in time order, then a snapshot reading
  // (kNoKey) with the time, the cursor position and the Num Lock and Caps Lock states: never empty.
  static std::vector<OsKeyEvent> GetInputEvents(OsWindowData* data);
  // Enumerates the attached joysticks again: with as many as before the opened devices stay,
  // otherwise all are replaced.
  static void RefreshJoysticks(OsWindowData* data);
  static int GetNumJoysticks(OsWindowData* data);

  static void ShowMouseCursor(bool show);
  // Moves the mouse cursor to a position in screen coordinates.
  static void SetMousePosition(int x, int y);

  // The native handle of the first window; a fatal error when there is none.
  static OsWindowHandle GetHwnd();

  // A modal information box; where none can be shown, the text goes to the log.
  static void MessageBox(const std::string& title, const std::string& text);
};
