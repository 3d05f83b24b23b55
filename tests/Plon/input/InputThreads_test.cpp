// The polling thread against the main thread: the reading queue and the joystick list under the
// window's mutex while the main thread pumps, takes readings and enumerates devices, and a
// controller unplugged while the game runs. CI also runs these under ThreadSanitizer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

#include "os_input_harness.h"
#include "support/private_display.h"

namespace {

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new InputTestEnvironment);
// Keys and joysticks count only in focus, which no other test's window may take.
const auto* const gDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayForSuite("InputThreadsTest"));

SDL_Event KeyDown(OsWindowData* data, SDL_Scancode code, bool down) {
  SDL_Event e = {};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = data->handle;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  return e;
}

class InputThreadsTest : public OsInputTest {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError(); }
  // A virtual controller: six axes, 32 buttons, four hats; its device index.
  int Plug() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 32, 4);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
  }
  void TearDown() override {
    OsInputTest::TearDown();
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
};

// Every key press pushed while the polling thread reads two controllers, and the main thread
// enumerates them again now and then, arrives once and in order.
TEST_F(InputThreadsTest, ReadingsSurviveBusyMainThreadAndPollingThread) {
  Plug();
  Plug();
  Open();
  ASSERT_EQ(Os::GetNumJoysticks(data_), 2);
  const SDL_Scancode letters[] = {SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D};
  std::vector<PlonKey> pressed, seen;
  int joystick_readings = 0;
  for (int round = 0; round < 200; ++round) {
    SDL_Scancode code = letters[round % 4];
    SDL_Event down = KeyDown(data_, code, true), up = KeyDown(data_, code, false);
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    pressed.push_back(KeyboardKey('a' + round % 4));
    Os::PumpMessages();
    if (round % 50 == 25) Os::RefreshJoysticks(data_);
    for (const OsKeyEvent& r : Os::GetInputEvents(data_)) {
      if (r.key.IsKeyboardKey() && r.press_amount == 1.0f) seen.push_back(r.key);
      if (r.key.device >= 0) ++joystick_readings;
    }
    if (round % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(12));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (const OsKeyEvent& r : Os::GetInputEvents(data_))
    if (r.key.IsKeyboardKey() && r.press_amount == 1.0f) seen.push_back(r.key);
  EXPECT_EQ(seen, pressed);
  EXPECT_GT(joystick_readings, 0);
}

// A controller pulled out while the game runs: its readings stop, the other one goes on, and
// enumerating again drops it.
TEST_F(InputThreadsTest, ControllerUnpluggedWhileRunning) {
  Plug();
  Plug();
  Open();
  ASSERT_TRUE(FramesUntil([&] { return input_->GetNumJoysticks() == 2; }));
  SDL_JoystickDetachVirtual(0);  // the second becomes device index 0 for SDL
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  Os::GetInputEvents(data_);  // readings from before the unplugging
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  std::set<int> devices;
  for (const OsKeyEvent& r : Os::GetInputEvents(data_))
    if (r.key.device >= 0) devices.insert(r.key.device);
  EXPECT_EQ(devices, (std::set<int>{1}));
  for (int i = 0; i < 10; ++i) Frame();  // the game goes on
  Os::RefreshJoysticks(data_);
  EXPECT_EQ(Os::GetNumJoysticks(data_), 1);
}

}  // namespace
