/*
 * Maps a device's axes to slots from its evdev absolute-axis bits, reads those bits from sysfs,
 * and writes axis and hat readings into the joystick key amounts.
 */
#include "Plon/platform/sdl/JoystickLayout.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The slot of each evdev axis code up to ABS_RZ.
constexpr AxisSlot kSlotOfCode[] = {kSlotX, kSlotY, kSlotZ, kSlotRx, kSlotRy, kSlotRz};
constexpr int kNumSlotCodes = 6;

}  // namespace

// Axes take slots in code order, skipping codes the device lacks. The bits X, Y, Rx, Ry with four
// axes give slots X, Y, Rx, Ry. A negative count gives an empty list.
std::vector<AxisSlot> AxisSlotsFromCodes(uint64_t abs_bits, int num_axes) {
  std::vector<AxisSlot> slots(std::max(num_axes, 0), kNoSlot);
  size_t axis = 0;
  for (int code = 0; code < kNumSlotCodes && axis < slots.size(); ++code)
    if (abs_bits & (uint64_t(1) << code)) slots[axis++] = kSlotOfCode[code];
  return slots;
}

std::vector<AxisSlot> AxisSlotsInLinuxOrder(int num_axes) {
  return AxisSlotsFromCodes((uint64_t(1) << kNumSlotCodes) - 1, num_axes);
}

std::string AbsCapabilitiesPath(const std::string& device_node) {
  const std::string kDir = "/dev/input/";
  if (device_node.compare(0, kDir.size(), kDir) != 0) return "";
  std::string name = device_node.substr(kDir.size());
  // Only a single plain entry name is accepted, so the result names one entry under
  // /sys/class/input/.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return "";
  return "/sys/class/input/" + name + "/device/capabilities/abs";
}

bool ParseAbsCapabilities(const std::string& text, uint64_t* abs_bits) {
  size_t end = text.find_last_not_of(" \n");
  if (end == std::string::npos) return false;
  size_t start = text.find_last_of(' ', end);
  start = start == std::string::npos ? 0 : start + 1;
  const std::string word = text.substr(start, end + 1 - start);
  // More than 16 hex digits would not fit in 64 bits.
  if (word.empty() || word.size() > 16 ||
      word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  *abs_bits = std::strtoull(word.c_str(), nullptr, 16);
  return true;
}

// -32768 / 32767 falls just below -1 and is clamped to -1.
float AxisValue(int16_t sdl_axis) {
  // SDL's range is one longer on the negative side.
  return std::max(sdl_axis / 32767.0f, -1.0f);
}

void SetAxisKeys(AxisSlot slot, float value, float amounts[kNumJoystickKeys]) {
  if (slot == kNoSlot) return;
  // For Y at 0.5 (down) the keys get -0.5 and 0.5; the opposite key always holds the negated
  // value.
  float first = slot == kSlotY ? -value : value;
  amounts[2 * slot] = first;
  amounts[2 * slot + 1] = -first;
}

void SetHatKeys(int hat, bool up, bool right, bool down, bool left,
                float amounts[kNumJoystickKeys]) {
  float* keys = amounts + kJoystickFirstHat + 4 * hat;
  keys[0] = up ? 1.0f : 0.0f;
  keys[1] = right ? 1.0f : 0.0f;
  keys[2] = down ? 1.0f : 0.0f;
  keys[3] = left ? 1.0f : 0.0f;
}
