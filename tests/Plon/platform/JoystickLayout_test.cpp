// Where a device's axes land among the joystick keys: SDL's Linux axis order leaves out the
// axes a device lacks, so the slot of each axis comes from the evdev codes the device has, read
// from sysfs.
#include "Plon/platform/sdl/JoystickLayout.h"

#include <gtest/gtest.h>

namespace {

// The evdev codes of absolute axes (and the first hat, which SDL counts as a hat, not as axes).
constexpr uint64_t kX = 1 << 0, kY = 1 << 1, kZ = 1 << 2, kRx = 1 << 3, kRy = 1 << 4, kRz = 1 << 5,
                   kThrottle = 1 << 6, kHat0 = 3 << 16;

TEST(JoystickLayout, AxisSlotsFromTheDevicesCodes) {
  const struct {
    const char* device;
    uint64_t codes;
    int num_axes;
    std::vector<AxisSlot> slots;
  } cases[] = {
      {"pad with triggers on Z and Rz",
       kX | kY | kZ | kRx | kRy | kRz | kHat0,
       6,
       {kSlotX, kSlotY, kSlotZ, kSlotRx, kSlotRy, kSlotRz}},
      {"pad without Z",
       kX | kY | kRx | kRy | kRz | kHat0,
       5,
       {kSlotX, kSlotY, kSlotRx, kSlotRy, kSlotRz}},
      {"pad with its right stick on Z and Rz",
       kX | kY | kZ | kRz | kHat0,
       4,
       {kSlotX, kSlotY, kSlotZ, kSlotRz}},
      {"flight stick with a throttle",
       kX | kY | kRz | kThrottle,
       4,
       {kSlotX, kSlotY, kSlotRz, kNoSlot}},
      {"fewer axes than codes", kX | kY | kZ, 2, {kSlotX, kSlotY}},
      {"no axes", 0, 0, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AxisSlotsFromCodes(c.codes, c.num_axes), c.slots) << c.device;
  EXPECT_EQ(AxisSlotsInLinuxOrder(7),
            (std::vector<AxisSlot>{kSlotX, kSlotY, kSlotZ, kSlotRx, kSlotRy, kSlotRz, kNoSlot}));
}

TEST(JoystickLayout, CapabilitiesFileOfADeviceNode) {
  EXPECT_EQ(AbsCapabilitiesPath("/dev/input/event5"),
            "/sys/class/input/event5/device/capabilities/abs");
  EXPECT_EQ(AbsCapabilitiesPath("/dev/input/js0"), "/sys/class/input/js0/device/capabilities/abs");
  for (const char* other : {"", "/dev/hidraw3", "/dev/input/", "/dev/input/../../etc/passwd",
                            "/dev/input/by-id/usb-pad", "/dev/input/.."})
    EXPECT_EQ(AbsCapabilitiesPath(other), "") << other;
}

TEST(JoystickLayout, CapabilitiesBitMap) {
  const struct {
    const char* text;
    bool ok;
    uint64_t bits;
  } cases[] = {
      {"3003f\n", true, 0x3003f},
      {"1 0 3001b\n", true, 0x3001b},  // the lowest word comes last
      {"0\n", true, 0},
      {"ffffffffffffffff", true, ~uint64_t(0)},
      {"", false, 0},
      {"\n", false, 0},
      {"3003g\n", false, 0},
      {"1ffffffffffffffff\n", false, 0},
  };
  for (const auto& c : cases) {
    uint64_t bits = 0;
    EXPECT_EQ(ParseAbsCapabilities(c.text, &bits), c.ok) << c.text;
    EXPECT_EQ(bits, c.bits) << c.text;  // untouched on failure
  }
}

}  // namespace
