// The SDL back end's joysticks, with SDL's virtual joysticks standing in for devices: every axis
// in the slot of its kind whatever axes the device lacks, game controllers through SDL's mapping
// database, two devices and the any-joystick key, and the device list kept or replaced.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Plon/platform/sdl/SdlJoystick.h"
#include "os_input_harness.h"
#include "support/private_display.h"

namespace {

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new InputTestEnvironment);
// Joysticks are read only in focus, which no other test's window may take.
const auto* const gDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayForSuite("JoystickTest"));

class JoystickTest : public OsInputTest {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError(); }
  void TearDown() override {
    OsInputTest::TearDown();
    // Detaching renumbers the devices after it: last first.
    for (int i = int(attached_.size()) - 1; i >= 0; --i) {
      SDL_JoystickClose(attached_[i]);
      SDL_JoystickDetachVirtual(i);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  // A virtual device, opened to move its controls; a plain joystick unless SDL gets a mapping.
  // USB ids give it a GUID of its own, and so a mapping of its own.
  SDL_Joystick* Attach(SDL_JoystickType type = SDL_JOYSTICK_TYPE_UNKNOWN, int axes = 6,
                       int buttons = 32, int hats = 4, Uint16 vendor = 0, Uint16 product = 0) {
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = Uint16(type);
    desc.naxes = Uint16(axes);
    desc.nbuttons = Uint16(buttons);
    desc.nhats = Uint16(hats);
    desc.vendor_id = vendor;
    desc.product_id = product;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    EXPECT_NE(j, nullptr) << SDL_GetError();
    attached_.push_back(j);
    return j;
  }

  // The amounts of one joystick's 60 keys in the newest complete polling pass.
  std::vector<float> LatestPass(int joystick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    std::vector<OsKeyEvent> readings = Os::GetInputEvents(data_);
    std::vector<float> amounts(kNumJoystickKeys, -1);
    int time = -1;
    for (const OsKeyEvent& r : readings)
      if (r.key.device == joystick) time = std::max(time, r.time);
    for (const OsKeyEvent& r : readings)
      if (r.key.device == joystick && r.time == time) amounts[r.key.index] = r.press_amount;
    return amounts;
  }

  std::vector<SDL_Joystick*> attached_;
};

// A device SDL has no mapping for, with SDL's axes in the Linux order (X, Y, Z, Rx, Ry, Rz) as
// when its kinds of axis are unknown: each axis in its slot, hats and buttons in SDL's order.
TEST_F(JoystickTest, AxesHatsAndButtonsBecomeTheSixtyKeys) {
  SDL_Joystick* pad = Attach();
  Open();
  ASSERT_EQ(Os::GetNumJoysticks(data_), 1);
  ASSERT_EQ(data_->joysticks[0]->controller, nullptr);
  SDL_JoystickSetVirtualAxis(pad, 0, -32768);  // X fully left
  SDL_JoystickSetVirtualAxis(pad, 1, 8192);    // Y a quarter down
  SDL_JoystickSetVirtualAxis(pad, 3, 16384);   // Rx half way
  SDL_JoystickSetVirtualAxis(pad, 5, 32767);   // Rz fully
  SDL_JoystickSetVirtualHat(pad, 1, SDL_HAT_RIGHTUP);
  SDL_JoystickSetVirtualButton(pad, 0, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(pad, 31, SDL_PRESSED);
  std::vector<float> a = LatestPass(0);
  EXPECT_FLOAT_EQ(a[kJoystickRight], -1.0f);
  EXPECT_FLOAT_EQ(a[kJoystickLeft], 1.0f);
  EXPECT_NEAR(a[kJoystickUp], -0.25f, 1e-4);
  EXPECT_NEAR(a[kJoystickDown], 0.25f, 1e-4);
  EXPECT_FLOAT_EQ(a[6], 1.0f);  // Rz: axis 4
  EXPECT_FLOAT_EQ(a[7], -1.0f);
  EXPECT_NEAR(a[8], 0.5f, 1e-4);  // Rx: axis 5
  EXPECT_NEAR(a[9], -0.5f, 1e-4);
  for (int i : {4, 5, 10, 11}) EXPECT_FLOAT_EQ(a[i], 0.0f) << i;
  for (int i = 12; i < 28; ++i) EXPECT_FLOAT_EQ(a[i], (i == 16 || i == 17) ? 1.0f : 0.0f) << i;
  for (int i = 28; i < 60; ++i) EXPECT_FLOAT_EQ(a[i], (i == 28 || i == 59) ? 1.0f : 0.0f) << i;
}

// SDL leaves out the axes a device lacks, so the slots come from the kinds of axis it has (its
// evdev codes, which sysfs lists): a pad with all six and one without Z, each of SDL's axes read
// from a virtual device with as many axes.
TEST_F(JoystickTest, AxisSlotsFollowTheKindsOfAxisTheDeviceHas) {
  constexpr uint64_t kX = 1, kY = 2, kZ = 4, kRx = 8, kRy = 16, kRz = 32;
  const struct {
    const char* device;
    uint64_t codes;
    std::vector<int> keys;  // per SDL axis: the key its positive direction presses
  } cases[] = {
      {"pad", kX | kY | kZ | kRx | kRy | kRz, {0, 3, 4, 8, 10, 6}},
      {"pad without Z", kX | kY | kRx | kRy | kRz, {0, 3, 8, 10, 6}},
  };
  for (const auto& c : cases) {
    const int num_axes = int(c.keys.size());
    SDL_Joystick* pad = Attach(SDL_JOYSTICK_TYPE_UNKNOWN, num_axes, 0, 0);
    OsJoystick device;
    device.joystick = pad;
    device.axis_slots = AxisSlotsFromCodes(c.codes, num_axes);
    for (int axis = 0; axis < num_axes; ++axis)
      SDL_JoystickSetVirtualAxis(pad, axis, Sint16(3277 * (axis + 1)));  // 0.1, 0.2, ...
    float a[kNumJoystickKeys];
    ASSERT_TRUE(JoystickPass().Read(&device, a)) << c.device;
    std::vector<float> expected(12, 0.0f);
    for (int axis = 0; axis < num_axes; ++axis) {
      int key = c.keys[axis];
      expected[key] = 0.1f * (axis + 1);
      expected[key ^ 1] = -expected[key];  // the other direction of the slot
    }
    for (int key = 0; key < 12; ++key) EXPECT_NEAR(a[key], expected[key], 1e-4) << c.device << key;
  }
}

// A mapping for SDL's database (the GUID without its CRC part, as SDL matches them).
void AddMapping(int device_index, const std::string& controls) {
  char guid[33];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device_index), guid, sizeof guid);
  std::fill(guid + 4, guid + 8, '0');
  ASSERT_GE(SDL_GameControllerAddMapping((std::string(guid) + ",Test pad," + controls).c_str()), 0)
      << SDL_GetError();
}

// A game controller reads through its mapping: a pad whose driver reports its controls in
// another order (here as a DualShock 4's does) gives the keys of the documented table.
TEST_F(JoystickTest, GameControllerKeysFollowTheMapping) {
  SDL_Joystick* pad = Attach(SDL_JOYSTICK_TYPE_UNKNOWN, 6, 12, 1, 0x054c, 0x05c4);
  AddMapping(0,
             "a:b1,b:b2,x:b0,y:b3,leftshoulder:b4,rightshoulder:b5,back:b8,start:b9,leftstick:b10,"
             "rightstick:b11,leftx:a0,lefty:a1,rightx:a2,righty:a5,lefttrigger:a3,righttrigger:a4,"
             "dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,");
  Open();
  ASSERT_EQ(Os::GetNumJoysticks(data_), 1);
  ASSERT_NE(data_->joysticks[0]->controller, nullptr);
  SDL_JoystickSetVirtualAxis(pad, 0, 8192);    // left stick a quarter right
  SDL_JoystickSetVirtualAxis(pad, 1, -32768);  // and fully up
  SDL_JoystickSetVirtualAxis(pad, 2, 16384);   // right stick half right
  SDL_JoystickSetVirtualAxis(pad, 5, 32767);   // and fully down
  SDL_JoystickSetVirtualAxis(pad, 3, -32768);  // left trigger at rest
  SDL_JoystickSetVirtualAxis(pad, 4, 32767);   // right trigger pulled
  SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_LEFTDOWN);
  for (int b : {1, 0, 9}) SDL_JoystickSetVirtualButton(pad, b, SDL_PRESSED);  // A, X, start
  std::vector<float> a = LatestPass(0);
  const float axes[12] = {0.25f, -0.25f, 1, -1, 0, 0, 1, -1, 0.5f, -0.5f, 1, -1};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(a[i], axes[i], 1e-4) << i;
  for (int i = 12; i < 28; ++i) EXPECT_FLOAT_EQ(a[i], (i == 14 || i == 15) ? 1.0f : 0.0f) << i;
  // Buttons 1 (A), 3 (X) and 8 (start).
  for (int i = 28; i < 60; ++i)
    EXPECT_FLOAT_EQ(a[i], (i == 28 || i == 30 || i == 35) ? 1.0f : 0.0f) << i;
}

TEST_F(JoystickTest, TwoControllersAndTheAnyJoystickKey) {
  SDL_Joystick* first = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
  SDL_Joystick* second = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
  Open();
  EXPECT_EQ(input_->GetNumJoysticks(), 0);
  ASSERT_TRUE(FramesUntil([&] { return input_->GetNumJoysticks() == 2; }));
  SDL_JoystickSetVirtualButton(first, 0, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(second, 0, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(second, 0, 8192);  // a quarter: 0.0625 past the dead zone
  PlonKey button1 = AnyJoystickKey(kJoystickFirstButton);
  ASSERT_TRUE(FramesUntil([&] { return input_->GetKeyPressAmountNow(button1) == 2.0f; }));
  EXPECT_TRUE(log_.Has("press Joystick #1 button #1,Joystick button #1"));
  EXPECT_TRUE(log_.Has("press Joystick #2 button #1,Joystick button #1"));
  EXPECT_NEAR(input_->GetKeyPressAmountNow(JoystickKey(1, kJoystickRight)), 0.0625f, 1e-4);
  SDL_JoystickSetVirtualButton(first, 0, SDL_RELEASED);
  ASSERT_TRUE(FramesUntil([&] { return input_->GetKeyPressAmountNow(button1) == 1.0f; }));
  EXPECT_TRUE(input_->IsKeyDownNow(button1));
}

TEST_F(JoystickTest, RefreshKeepsDevicesUnlessTheirNumberChanges) {
  Attach();
  Open();
  ASSERT_EQ(data_->joysticks.size(), 1u);
  OsJoystick* kept = data_->joysticks[0];
  Os::RefreshJoysticks(data_);
  ASSERT_EQ(data_->joysticks.size(), 1u);
  EXPECT_EQ(data_->joysticks[0], kept);
  Attach();
  Os::RefreshJoysticks(data_);
  EXPECT_EQ(Os::GetNumJoysticks(data_), 2);
  EXPECT_NE(data_->joysticks[0], kept);
}

}  // namespace
