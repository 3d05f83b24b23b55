// Plon/platform/sdl/SdlJoystick: joysticks over SDL's joystick API. The polling thread brings their
// state up to date itself, so the event pump's automatic joystick update is turned off.
#include "Plon/platform/sdl/SdlJoystick.h"

#include <algorithm>

#include "Plon/foundation/Base.h"
#include "Plon/foundation/Thread.h"

namespace {

constexpr int kNumAxes = 6;     // X, Y, Z, Rz, Rx, Ry
constexpr int kNumHats = 4;
constexpr int kNumButtons = 32;

bool StartJoysticks() {
  static bool started = false;
  if (started) return true;
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  // The polling thread leaves out the readings of a window in the background itself; SDL's own
  // filter would leave the devices' state stale when the focus comes back.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    LOG("SDL joysticks: %s", SDL_GetError());
    return false;
  }
  // Readings come from polling; joystick events would only pile up in the queue.
  SDL_JoystickEventState(SDL_IGNORE);
  started = true;
  return true;
}

void Close(const std::vector<OsJoystick*>& joysticks) {
  for (OsJoystick* j : joysticks) {
    SDL_JoystickClose(j->joystick);
    delete j;
  }
}

}  // namespace

JoystickPass::JoystickPass() {
  SDL_LockJoysticks();
  SDL_JoystickUpdate();
}

JoystickPass::~JoystickPass() { SDL_UnlockJoysticks(); }

bool JoystickPass::Read(OsJoystick* joystick, float amounts[kNumJoystickKeys]) {
  SDL_Joystick* j = joystick->joystick;
  if (!SDL_JoystickGetAttached(j)) return false;
  std::fill(amounts, amounts + kNumJoystickKeys, 0.0f);
  int num_axes = std::min(SDL_JoystickNumAxes(j), kNumAxes);
  for (int a = 0; a < num_axes; ++a) {
    // Full travel either way is ±1.0; SDL's range is one longer on the negative side.
    float v = std::max(SDL_JoystickGetAxis(j, a) / 32767.0f, -1.0f);
    // Each axis gives a positive and a negative key, except that the Y axis's first key is
    // "up", its negative direction.
    float first = a == 1 ? -v : v;
    amounts[2 * a] = first;
    amounts[2 * a + 1] = -first;
  }
  int num_hats = std::min(SDL_JoystickNumHats(j), kNumHats);
  for (int h = 0; h < num_hats; ++h) {
    Uint8 hat = SDL_JoystickGetHat(j, h);
    float* keys = amounts + kJoystickFirstHat + 4 * h;
    keys[0] = (hat & SDL_HAT_UP) ? 1.0f : 0.0f;
    keys[1] = (hat & SDL_HAT_RIGHT) ? 1.0f : 0.0f;
    keys[2] = (hat & SDL_HAT_DOWN) ? 1.0f : 0.0f;
    keys[3] = (hat & SDL_HAT_LEFT) ? 1.0f : 0.0f;
  }
  int num_buttons = std::min(SDL_JoystickNumButtons(j), kNumButtons);
  for (int b = 0; b < num_buttons; ++b)
    amounts[kJoystickFirstButton + b] = SDL_JoystickGetButton(j, b) ? 1.0f : 0.0f;
  return true;
}

void Os::RefreshJoysticks(OsWindowData* data) {
  if (!StartJoysticks()) return;
  data->mutex->Acquire();
  SDL_LockJoysticks();
  SDL_JoystickUpdate();  // notices devices plugged in or out
  std::vector<OsJoystick*> found;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    SDL_Joystick* j = SDL_JoystickOpen(i);
    if (j) found.push_back(new OsJoystick{j});
  }
  // The same number of devices keeps the ones in use; any change replaces them all.
  if (found.size() == data->joysticks.size()) {
    Close(found);
  } else {
    Close(data->joysticks);
    data->joysticks = found;
  }
  SDL_UnlockJoysticks();
  data->mutex->Release();
}

int Os::GetNumJoysticks(OsWindowData* data) {
  data->mutex->Acquire();
  int count = int(data->joysticks.size());
  data->mutex->Release();
  return count;
}

void CloseJoysticks(OsWindowData* data) {
  if (data->joysticks.empty()) return;
  data->mutex->Acquire();
  SDL_LockJoysticks();
  Close(data->joysticks);
  data->joysticks.clear();
  SDL_UnlockJoysticks();
  data->mutex->Release();
}
