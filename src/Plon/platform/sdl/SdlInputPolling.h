// Plon/platform/sdl/SdlInputPolling: the SDL back end's input readings of one window. SDL delivers
// keyboard and mouse input only through its event queue on the main thread, so the message pump
// turns those events into readings; the polling thread reads the joysticks every 10 ms and gives
// the wheel keys their zero readings, as a device read every 10 ms would. Both append to the
// window's queue under its mutex, and Os::GetInputEvents empties it once per frame.
#pragma once

#include <SDL.h>

#include <vector>

#include "Plon/foundation/Thread.h"
#include "Plon/input/OsKeyEvent.h"
#include "Plon/platform/Os.h"

class InputPollingThread : public Thread {
 public:
  explicit InputPollingThread(OsWindowData* data) : Thread("input polling"), data_(data) {}

  // The rest is called with the window's mutex held.

  // Appends a reading of the event pump, with the latest cursor position and lock states. The
  // pump's readings keep their order: those queued before it with a later time are moved back to
  // its time, so that an event stamped late (one without the server's time) cannot push the
  // events after it to a later time, nor a release go before its press.
  void Queue(OsKeyEvent reading);
  // A wheel notch at `time`: a 1.0 reading, and a 0.0 reading 10 ms later, as a device read every
  // 10 ms would give, once a polling pass has come that far.
  void QueueWheelNotch(const PlonKey& wheel_key, int time);
  // Every reading queued so far, in time order (stable for equal times).
  std::vector<OsKeyEvent> TakeReadings();
  // The cursor position (screen coordinates) and lock states that readings carry from now on.
  void SetCursor(int x, int y) { cursor_x_ = x, cursor_y_ = y; }
  void SetLocks(bool num_lock, bool caps_lock) { num_lock_ = num_lock, caps_lock_ = caps_lock; }
  // Joysticks are read only while the window is in the foreground.
  void SetForeground(bool foreground) { foreground_ = foreground; }

 protected:
  void Run() override;

 private:
  // The zero reading a wheel key owes after its latest notch.
  struct WheelZero {
    PlonKey key;
    bool is_owed = false;
    int time = 0;
  };

  void Poll();
  OsKeyEvent WithCursorAndLocks(OsKeyEvent reading) const;
  void QueueOwedZero(WheelZero* zero);

  OsWindowData* data_;
  std::vector<OsKeyEvent> pumped_;  // from the event pump, in time order
  std::vector<OsKeyEvent> polled_;  // from the polling passes
  int cursor_x_ = 0, cursor_y_ = 0;
  bool num_lock_ = false, caps_lock_ = false;
  bool foreground_ = true;
  WheelZero wheel_zeros_[2] = {{kKeyMouseWheelUp}, {kKeyMouseWheelDown}};
};

// The polling thread of a window, or null when its input is not running.
InputPollingThread* GetPollingThread(OsWindowData* data);

// The end of Os::CreateWindow: enumerates the joysticks and starts the polling thread.
void StartWindowInput(OsWindowData* data);
// The start of Os::DestroyWindow: stops the polling thread and closes the joysticks.
void StopWindowInput(OsWindowData* data);

// An SDL event's timestamp (SDL_GetTicks when SDL queued it) on the ProgramClock.
int GetSdlEventTime(Uint32 timestamp);
