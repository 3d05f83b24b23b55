// Plon/platform/sdl/JoystickLayout: where a device's axes, hats and buttons go among the 60
// joystick keys. Keys 0 to 11 are six axis slots of two keys each, in the order X, Y, Z, Rz, Rx,
// Ry; then four hats of four keys and 32 buttons. On Linux SDL numbers a device's axes in the
// order of their evdev codes (X, Y, Z, Rx, Ry, Rz, then throttle, rudder, ...) and leaves out
// those the device lacks, so an axis's slot depends on which axes the device has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Plon/input/Key.h"

enum AxisSlot : int8_t { kSlotX, kSlotY, kSlotZ, kSlotRz, kSlotRx, kSlotRy, kNoSlot = -1 };

// The slot of each of a device's `num_axes` axes, from its absolute-axis bits (bit n for evdev
// code n). Axes past Rz have none.
std::vector<AxisSlot> AxisSlotsFromCodes(uint64_t abs_bits, int num_axes);
// Where SDL's axes go when the device's codes are unknown: the Linux order with none left out.
std::vector<AxisSlot> AxisSlotsInLinuxOrder(int num_axes);

// The sysfs file listing the absolute axes of an input device node ("/dev/input/event5" →
// "/sys/class/input/event5/device/capabilities/abs"); empty for a path that is no such node.
std::string AbsCapabilitiesPath(const std::string& device_node);
// The lowest word of such a file's bit map (hexadecimal words, highest first), which holds the
// six axes of the slots; false when the text is no bit map.
bool ParseAbsCapabilities(const std::string& text, uint64_t* abs_bits);

// An SDL axis reading (-32768 to 32767) as -1 to 1; full travel either way is 1.
float AxisValue(int16_t sdl_axis);
// An axis at `value` (-1 to 1, positive right or down) as its slot's two keys: the positive
// direction first, except that Y's first key is "up".
void SetAxisKeys(AxisSlot slot, float value, float amounts[kNumJoystickKeys]);
// Hat `hat` (0 to 3) as its four keys.
void SetHatKeys(int hat, bool up, bool right, bool down, bool left,
                float amounts[kNumJoystickKeys]);
