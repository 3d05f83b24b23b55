// Plon/platform/sdl/SdlJoystick: joysticks over SDL's joystick and game controller APIs. The
// polling thread brings their state up to date itself, so the pump's automatic update is off.
#include "Plon/platform/sdl/SdlJoystick.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "Plon/foundation/Base.h"
#include "Plon/foundation/Thread.h"
#include "Plon/platform/sdl/SdlController.h"

namespace {

constexpr int kNumHats = 4;
constexpr int kNumButtons = 32;

bool StartJoysticks() {
  static bool started = false;
  if (started) return true;
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  // The polling thread leaves out the readings of a window in the background itself; SDL's own
  // filter would leave the devices' state stale when the focus comes back.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Game controllers: SDL's mapping database on top of its joysticks.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    LOG("SDL joysticks: %s", SDL_GetError());
    return false;
  }
  // Readings come from polling; joystick events would only pile up in the queue.
  SDL_JoystickEventState(SDL_IGNORE);
  SDL_GameControllerEventState(SDL_IGNORE);
  started = true;
  return true;
}

// The slots of a joystick's axes, from the kinds of axis its Linux input device has; in the
// Linux order when the device is not one (a virtual device) or its kinds cannot be read.
std::vector<AxisSlot> FindAxisSlots(SDL_Joystick* joystick) {
  int num_axes = SDL_JoystickNumAxes(joystick);
  const char* node = SDL_JoystickPath(joystick);
  const std::string path = AbsCapabilitiesPath(node ? node : "");
  std::ifstream file(path);
  std::string text;
  uint64_t abs_bits = 0;
  if (!path.empty() && std::getline(file, text) && ParseAbsCapabilities(text, &abs_bits))
    return AxisSlotsFromCodes(abs_bits, num_axes);
  return AxisSlotsInLinuxOrder(num_axes);
}

void ReadJoystick(const OsJoystick& device, float amounts[kNumJoystickKeys]) {
  SDL_Joystick* j = device.joystick;
  int num_axes = std::min(SDL_JoystickNumAxes(j), int(device.axis_slots.size()));
  for (int a = 0; a < num_axes; ++a)
    SetAxisKeys(device.axis_slots[a], AxisValue(SDL_JoystickGetAxis(j, a)), amounts);
  int num_hats = std::min(SDL_JoystickNumHats(j), kNumHats);
  for (int h = 0; h < num_hats; ++h) {
    Uint8 hat = SDL_JoystickGetHat(j, h);
    SetHatKeys(h, hat & SDL_HAT_UP, hat & SDL_HAT_RIGHT, hat & SDL_HAT_DOWN, hat & SDL_HAT_LEFT,
               amounts);
  }
  int num_buttons = std::min(SDL_JoystickNumButtons(j), kNumButtons);
  for (int b = 0; b < num_buttons; ++b)
    amounts[kJoystickFirstButton + b] = SDL_JoystickGetButton(j, b) ? 1.0f : 0.0f;
}

void Close(const std::vector<OsJoystick*>& joysticks) {
  for (OsJoystick* j : joysticks) CloseJoystick(j);
}

}  // namespace

OsJoystick* OpenJoystick(int index) {
  OsJoystick* device = new OsJoystick;
  if (SDL_IsGameController(index)) device->controller = SDL_GameControllerOpen(index);
  if (device->controller) {
    device->joystick = SDL_GameControllerGetJoystick(device->controller);
    return device;
  }
  device->joystick = SDL_JoystickOpen(index);
  if (!device->joystick) {
    delete device;
    return nullptr;
  }
  device->axis_slots = FindAxisSlots(device->joystick);
  return device;
}

void CloseJoystick(OsJoystick* joystick) {
  if (joystick->controller)
    SDL_GameControllerClose(joystick->controller);
  else
    SDL_JoystickClose(joystick->joystick);
  delete joystick;
}

JoystickPass::JoystickPass() {
  SDL_LockJoysticks();
  SDL_JoystickUpdate();
}

JoystickPass::~JoystickPass() { SDL_UnlockJoysticks(); }

bool JoystickPass::Read(OsJoystick* joystick, float amounts[kNumJoystickKeys]) {
  if (!SDL_JoystickGetAttached(joystick->joystick)) return false;
  std::fill(amounts, amounts + kNumJoystickKeys, 0.0f);
  if (joystick->controller)
    ReadController(joystick->controller, amounts);
  else
    ReadJoystick(*joystick, amounts);
  return true;
}

void Os::RefreshJoysticks(OsWindowData* data) {
  if (!StartJoysticks()) return;
  data->mutex->Acquire();
  SDL_LockJoysticks();
  SDL_JoystickUpdate();  // notices devices plugged in or out
  std::vector<OsJoystick*> found;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (OsJoystick* j = OpenJoystick(i)) found.push_back(j);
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
