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

void InputPollingThread::Queue(OsKeyEvent reading) {
  reading.cursor_x = cursor_x_;
  reading.cursor_y = cursor_y_;
  reading.is_num_lock_set = num_lock_;
  reading.is_caps_lock_set = caps_lock_;
  queue_.push_back(reading);
}

void InputPollingThread::QueueWheelNotch(const PlonKey& wheel_key, int time) {
  OsKeyEvent notch;
  notch.key = wheel_key;
  notch.press_amount = 1.0f;
  notch.time = time;
  Queue(notch);
  (wheel_key == kKeyMouseWheelUp ? wheel_up_pending_ : wheel_down_pending_) = true;
}

int InputPollingThread::EventTime(Uint32 timestamp) {
  // The two clocks' milliseconds do not turn over together, so two events of one millisecond
  // could come out a millisecond apart the wrong way round: a release before its press.
  last_event_time_ = std::max(GetSdlEventTime(timestamp), last_event_time_);
  return last_event_time_;
}

std::vector<OsKeyEvent> InputPollingThread::TakeReadings() {
  std::vector<OsKeyEvent> readings;
  readings.swap(queue_);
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
  // The wheel reads 0 in the pass after a notch, which starts its delayed release.
  for (bool* pending : {&wheel_up_pending_, &wheel_down_pending_}) {
    if (!*pending) continue;
    pass.key = pending == &wheel_up_pending_ ? kKeyMouseWheelUp : kKeyMouseWheelDown;
    Queue(pass);
    *pending = false;
  }
  if (!foreground_ || data_->joysticks.empty()) return;
  JoystickPass joysticks;
  float amounts[kNumJoystickKeys];
  for (size_t j = 0; j < data_->joysticks.size(); ++j) {
    if (!joysticks.Read(data_->joysticks[j], amounts)) continue;
    for (int i = 0; i < kNumJoystickKeys; ++i) {
      pass.key = JoystickKey(int(j), i);
      pass.press_amount = amounts[i];
      Queue(pass);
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
