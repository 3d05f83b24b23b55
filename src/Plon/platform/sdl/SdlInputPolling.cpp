// Plon/platform/sdl/SdlInputPolling: the SDL back end's reading queue, polling thread and
// Os::GetInputEvents.
#include "Plon/platform/sdl/SdlInputPolling.h"

#include <algorithm>

#include "Plon/platform/ProgramClock.h"
#include "Plon/platform/sdl/SdlJoystick.h"
#include "Plon/platform/sdl/SdlWindow.h"

namespace {

constexpr int kPollingInterval = 10;  // ms

// The cursor in screen coordinates. Over the window, SDL's own position from the motion events it
// delivered (its global position is a cache that not every X server keeps current); elsewhere
// the global position.
void GetCursor(OsWindowData* data, int* x, int* y) {
  if (SDL_GetMouseFocus() == data->native->window) {
    SDL_GetMouseState(x, y);
    *x += data->x;
    *y += data->y;
  } else {
    SDL_GetGlobalMouseState(x, y);
  }
}

}  // namespace

OsKeyEvent InputPollingThread::WithCursorAndLocks(OsKeyEvent reading) const {
  reading.cursor_x = cursor_x_;
  reading.cursor_y = cursor_y_;
  reading.is_num_lock_set = num_lock_;
  reading.is_caps_lock_set = caps_lock_;
  return reading;
}

void InputPollingThread::Queue(OsKeyEvent reading) {
  for (auto it = pumped_.rbegin(); it != pumped_.rend() && it->time > reading.time; ++it)
    it->time = reading.time;
  pumped_.push_back(WithCursorAndLocks(reading));
}

void InputPollingThread::QueueWheelNotch(const PlonKey& wheel_key, int time) {
  WheelZero& zero = wheel_zeros_[wheel_key == kKeyMouseWheelUp ? 0 : 1];
  // A device read every 10 ms sees two notches less than 10 ms apart as one reading.
  if (zero.is_owed && zero.time <= time) QueueOwedZero(&zero);
  OsKeyEvent notch;
  notch.key = wheel_key;
  notch.press_amount = 1.0f;
  notch.time = time;
  Queue(notch);
  zero.is_owed = true;
  zero.time = time + kPollingInterval;
}

void InputPollingThread::QueueOwedZero(WheelZero* zero) {
  OsKeyEvent reading;
  reading.key = zero->key;
  reading.time = zero->time;
  polled_.push_back(WithCursorAndLocks(reading));
  zero->is_owed = false;
}

std::vector<OsKeyEvent> InputPollingThread::TakeReadings() {
  std::vector<OsKeyEvent> readings;
  readings.swap(pumped_);
  readings.insert(readings.end(), polled_.begin(), polled_.end());
  polled_.clear();
  std::stable_sort(readings.begin(), readings.end(),
                   [](const OsKeyEvent& a, const OsKeyEvent& b) { return a.time < b.time; });
  return readings;
}

void InputPollingThread::Run() {
  while (!IsStopRequested()) {
    data_->mutex->Acquire();
    Poll();
    data_->mutex->Release();
    Os::Sleep(kPollingInterval);
  }
}

void InputPollingThread::Poll() {
  OsKeyEvent pass;
  pass.time = ProgramClock::GetTime();
  // A wheel reads 0 in the pass after a notch, which starts its delayed release.
  for (WheelZero& zero : wheel_zeros_)
    if (zero.is_owed && zero.time <= pass.time) QueueOwedZero(&zero);
  if (!foreground_ || data_->joysticks.empty()) return;
  JoystickPass joysticks;
  float amounts[kNumJoystickKeys];
  for (size_t j = 0; j < data_->joysticks.size(); ++j) {
    if (!joysticks.Read(data_->joysticks[j], amounts)) continue;
    for (int i = 0; i < kNumJoystickKeys; ++i) {
      pass.key = JoystickKey(int(j), i);
      pass.press_amount = amounts[i];
      polled_.push_back(WithCursorAndLocks(pass));
    }
  }
}

InputPollingThread* GetPollingThread(OsWindowData* data) {
  return static_cast<InputPollingThread*>(data->polling_thread);
}

void StartWindowInput(OsWindowData* data) {
  Os::RefreshJoysticks(data);
  InputPollingThread* thread = new InputPollingThread(data);
  int x = 0, y = 0;
  GetCursor(data, &x, &y);
  SDL_Keymod mod = SDL_GetModState();
  thread->SetCursor(x, y);
  thread->SetLocks(mod & KMOD_NUM, mod & KMOD_CAPS);
  data->polling_thread = thread;
  thread->Start();
}

void StopWindowInput(OsWindowData* data) {
  if (data->polling_thread) {
    data->polling_thread->Stop();
    delete data->polling_thread;
    data->polling_thread = nullptr;
  }
  CloseJoysticks(data);
}

int GetSdlEventTime(Uint32 timestamp) {
  // The event's age on SDL's clock, taken from now on ours: the two clocks need not share an
  // origin or drift together.
  Sint32 age = Sint32(SDL_GetTicks() - timestamp);
  return ProgramClock::GetTime() - std::max(age, 0);
}

std::vector<OsKeyEvent> Os::GetInputEvents(OsWindowData* data) {
  int x = 0, y = 0;
  GetCursor(data, &x, &y);
  SDL_Keymod mod = SDL_GetModState();
  data->mutex->Acquire();
  InputPollingThread* thread = GetPollingThread(data);
  thread->SetCursor(x, y);
  thread->SetLocks(mod & KMOD_NUM, mod & KMOD_CAPS);
  thread->SetForeground(data->is_in_focus);
  std::vector<OsKeyEvent> readings = thread->TakeReadings();
  OsKeyEvent snapshot;
  snapshot.time = ProgramClock::GetTime();
  snapshot.cursor_x = x;
  snapshot.cursor_y = y;
  snapshot.is_num_lock_set = mod & KMOD_NUM;
  snapshot.is_caps_lock_set = mod & KMOD_CAPS;
  readings.push_back(snapshot);
  data->mutex->Release();
  return readings;
}
