// The SDL back end's readings: scan codes and mouse buttons, and keyboard, mouse and wheel events
// through the event pump, stamped with the X server's times.
#include <SDL.h>
#include <gtest/gtest.h>

// After gtest, whose headers X11's None macro would break.
#include <SDL_syswm.h>
#include <X11/extensions/XInput2.h>

#include <set>

#include "Plon/platform/ProgramClock.h"
#include "Plon/platform/sdl/SdlScancodes.h"
#include "Plon/platform/x11_probe.h"
#include "os_input_harness.h"
#include "support/private_display.h"

namespace {

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new InputTestEnvironment);
// Readings count only in focus, which no other test's window may take.
const auto* const gKeyDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayForSuite("OsInputTest"));

TEST(SdlScancode, KeysAsTable) {
  const struct {
    SDL_Scancode code;
    PlonKey key;
  } cases[] = {
      {SDL_SCANCODE_A, KeyboardKey('a')},
      {SDL_SCANCODE_Z, KeyboardKey('z')},
      {SDL_SCANCODE_1, KeyboardKey('1')},
      {SDL_SCANCODE_0, KeyboardKey('0')},
      {SDL_SCANCODE_RETURN, kKeyEnter},
      {SDL_SCANCODE_GRAVE, KeyboardKey('`')},
      {SDL_SCANCODE_NONUSHASH, KeyboardKey('\\')},
      {SDL_SCANCODE_F12, kKeyF12},
      {SDL_SCANCODE_KP_0, kKeyPad0},
      {SDL_SCANCODE_KP_9, kKeyPad9},
      {SDL_SCANCODE_KP_EQUALS, kKeyPadEquals},
      {SDL_SCANCODE_LGUI, kKeyLeftGui},
      {SDL_SCANCODE_RALT, kKeyRightAlt},
      {SDL_SCANCODE_UP, kKeyUp},
      {SDL_SCANCODE_PRINTSCREEN, kKeyPrintScreen},
      // Keys without an index.
      {SDL_SCANCODE_UNKNOWN, kAnyKey},
      {SDL_SCANCODE_NONUSBACKSLASH, kAnyKey},
      {SDL_SCANCODE_F13, kAnyKey},
      {SDL_SCANCODE_APPLICATION, kAnyKey},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TranslateSdlScancode(c.code), c.key) << SDL_GetScancodeName(c.code);
  EXPECT_EQ(TranslateSdlScancode(-1), kAnyKey);
  EXPECT_EQ(TranslateSdlScancode(SDL_NUM_SCANCODES), kAnyKey);
}

// Every keyboard key that has a name is on some SDL scan code, the gui keys and "Key pad ="
// included.
TEST(SdlScancode, EveryNamedKeyIsReachable) {
  std::set<int> reached;
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    PlonKey key = TranslateSdlScancode(code);
    if (key != kAnyKey) reached.insert(key.index);
  }
  std::set<int> named;
  for (int index = 0; index < kKeyMouseUp.index; ++index)
    if (!GetKeyName(KeyboardKey(index)).empty()) named.insert(index);
  EXPECT_EQ(reached, named);
}

TEST(SdlScancode, MouseButtons) {
  EXPECT_EQ(TranslateSdlMouseButton(SDL_BUTTON_LEFT), kKeyLeftMouseButton);
  EXPECT_EQ(TranslateSdlMouseButton(SDL_BUTTON_RIGHT), kKeyRightMouseButton);
  EXPECT_EQ(TranslateSdlMouseButton(SDL_BUTTON_MIDDLE), kKeyMiddleMouseButton);
  EXPECT_EQ(TranslateSdlMouseButton(SDL_BUTTON_X1), kKeyMouseButton4);
  EXPECT_EQ(TranslateSdlMouseButton(SDL_BUTTON_X2), KeyboardKey(310));
  EXPECT_EQ(TranslateSdlMouseButton(8), KeyboardKey(313));
  EXPECT_EQ(TranslateSdlMouseButton(9), kAnyKey);
  EXPECT_EQ(TranslateSdlMouseButton(0), kAnyKey);
}

SDL_Event KeyEventOf(OsWindowData* data, Uint32 type, SDL_Scancode code, int repeat = 0) {
  SDL_Event e = {};
  e.type = type;
  e.key.windowID = data->handle;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = Uint8(repeat);
  e.key.keysym.scancode = code;
  return e;
}

TEST_F(OsInputTest, PumpedEventsBecomeTimedReadings) {
  Open();
  Os::PumpMessages();
  Os::GetInputEvents(data_);  // whatever came with the window
  int before = System::GetTime();
  SDL_Event down = KeyEventOf(data_, SDL_KEYDOWN, SDL_SCANCODE_A);
  SDL_Event repeat = KeyEventOf(data_, SDL_KEYDOWN, SDL_SCANCODE_A, 1);
  SDL_Event unknown = KeyEventOf(data_, SDL_KEYDOWN, SDL_SCANCODE_F13);
  SDL_Event up = KeyEventOf(data_, SDL_KEYUP, SDL_SCANCODE_A);
  SDL_Event motion = {};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = data_->handle;
  motion.motion.x = 20, motion.motion.y = 30, motion.motion.xrel = 4, motion.motion.yrel = -2;
  SDL_Event click = {};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.windowID = data_->handle;
  click.button.button = SDL_BUTTON_RIGHT;
  click.button.x = 21, click.button.y = 31;
  SDL_Event wheel = {};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = data_->handle;
  wheel.wheel.y = -2;
  for (SDL_Event* e : {&down, &repeat, &unknown, &up, &motion, &click, &wheel}) SDL_PushEvent(e);
  Os::PumpMessages();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));  // a polling pass or more
  std::vector<OsKeyEvent> readings = Os::GetInputEvents(data_);
  int after = System::GetTime();

  std::vector<std::string> seen;
  for (const OsKeyEvent& r : readings) {
    EXPECT_GE(r.time, before - 1);
    EXPECT_LE(r.time, after);
    if (r.key == kNoKey)
      seen.push_back(Format("motion %d,%d", r.dx, r.dy));
    else
      seen.push_back(GetKeyName(r.key) + Format(" %g", r.press_amount));
  }
  // The key repeat and the key without an index are dropped; two wheel notches, then the zero
  // reading a polling pass gives 10 ms later; the snapshot last.
  EXPECT_EQ(seen, (std::vector<std::string>{"A 1", "A 0", "motion 4,-2", "Right mouse button 1",
                                            "Mouse wheel down 1", "Mouse wheel down 1",
                                            "Mouse wheel down 0", "motion 0,0"}));
  for (size_t i = 1; i < readings.size(); ++i) EXPECT_LE(readings[i - 1].time, readings[i].time);
  // Mouse readings carry the cursor in screen coordinates.
  EXPECT_EQ(readings[3].cursor_x, data_->x + 21);
  EXPECT_EQ(readings[3].cursor_y, data_->y + 31);
}

TEST_F(OsInputTest, ReadingsCountOnlyInFocus) {
  Open();
  Os::PumpMessages();
  data_->is_in_focus = false;  // as after the desktop took the focus
  SDL_Event down = KeyEventOf(data_, SDL_KEYDOWN, SDL_SCANCODE_B);
  SDL_PushEvent(&down);
  Os::PumpMessages();
  std::vector<OsKeyEvent> readings = Os::GetInputEvents(data_);
  for (const OsKeyEvent& r : readings) EXPECT_EQ(r.key, kNoKey);
}

// An X event as SDL hands it to the event filter just before the SDL event it makes of it.
SDL_Event XEventOf(SDL_SysWMmsg* message, int type, uint32_t server_time) {
  *message = {};
  SDL_VERSION(&message->version);
  message->subsystem = SDL_SYSWM_X11;
  XEvent& x = message->msg.x11.event;
  x.type = type;
  if (type == KeyPress || type == KeyRelease)
    x.xkey.time = server_time;
  else
    x.xbutton.time = server_time;
  SDL_Event e = {};
  e.type = SDL_SYSWMEVENT;
  e.syswm.msg = message;
  return e;
}

// XInput 2's raw motion, whose time SDL's motion event gets.
SDL_Event RawMotionOf(SDL_SysWMmsg* message, XIRawEvent* raw, int xinput_opcode,
                      uint32_t server_time) {
  SDL_Event e = XEventOf(message, GenericEvent, 0);
  *raw = {};
  raw->evtype = XI_RawMotion;
  raw->time = server_time;
  XGenericEventCookie& cookie = message->msg.x11.event.xcookie;
  cookie.extension = xinput_opcode;
  cookie.evtype = XI_RawMotion;
  cookie.data = raw;
  return e;
}

// Readings are stamped with the time the X server gave their event, however late the pump came;
// an event with no X event just before it keeps SDL's stamp (now), and the pump's readings keep
// their order: a press stamped late is moved back to the time of its release.
TEST_F(OsInputTest, ReadingsCarryTheXServersTime) {
  Open();
  X11Probe probe;
  ASSERT_TRUE(probe.ok());
  Os::PumpMessages();
  Os::GetInputEvents(data_);  // whatever came with the window
  const int xinput = probe.GetExtensionOpcode("XInputExtension");
  ASSERT_GE(xinput, 0);
  const uint32_t server_now = probe.GetServerTime();
  const int now = ProgramClock::GetTime();
  SDL_SysWMmsg messages[6];
  XIRawEvent raw;
  SDL_Event wheel = {};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = data_->handle;
  wheel.wheel.y = 1;
  SDL_Event motion = {};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = data_->handle;
  motion.motion.xrel = 3;
  SDL_Event events[] = {
      XEventOf(&messages[0], KeyPress, server_now - 300),
      KeyEventOf(data_, SDL_KEYDOWN, SDL_SCANCODE_A),
      XEventOf(&messages[1], KeyRelease, server_now - 250),
      KeyEventOf(data_, SDL_KEYUP, SDL_SCANCODE_A),
      RawMotionOf(&messages[2], &raw, xinput, server_now - 150),
      motion,
      XEventOf(&messages[3], ButtonPress, server_now - 100),
      wheel,
      KeyEventOf(data_, SDL_KEYDOWN, SDL_SCANCODE_B),
      XEventOf(&messages[4], KeyRelease, server_now - 50),
      KeyEventOf(data_, SDL_KEYUP, SDL_SCANCODE_B),
      XEventOf(&messages[5], KeyPress, server_now - 20),  // a key SDL made nothing of
  };
  for (SDL_Event& e : events) SDL_PushEvent(&e);
  Os::PumpMessages();
  SDL_Event later = KeyEventOf(data_, SDL_KEYDOWN, SDL_SCANCODE_C);
  SDL_PushEvent(&later);
  Os::PumpMessages();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));  // the wheel's zero reading
  std::vector<OsKeyEvent> readings = Os::GetInputEvents(data_);
  const int after = ProgramClock::GetTime();

  ASSERT_EQ(readings.size(), 9u);
  const struct {
    const char* reading;
    int age;  // ms before `now`, or -1: from `now` to `after`
  } expected[] = {{"A 1", 300},
                  {"A 0", 250},
                  {"motion 3", 150},
                  {"Mouse wheel up 1", 100},
                  {"Mouse wheel up 0", 90},
                  {"B 1", 50},
                  {"B 0", 50},
                  {"C 1", -1},
                  {"", -1}};
  const int start = readings[0].time;
  for (size_t i = 0; i < readings.size(); ++i) {
    const OsKeyEvent& r = readings[i];
    const std::string name = r.key != kNoKey ? GetKeyName(r.key) + Format(" %g", r.press_amount)
                             : r.dx != 0     ? Format("motion %d", r.dx)
                                             : "";
    EXPECT_EQ(name, expected[i].reading) << i;
    if (expected[i].age < 0) {
      EXPECT_GE(r.time, now - 1) << name;
      EXPECT_LE(r.time, after) << name;
    } else {
      // Exactly apart, and about where the server's clock puts them on ours: the clocks are
      // matched by round trips, which a busy machine may slow by some ms.
      EXPECT_NEAR(r.time - start, 300 - expected[i].age, 2) << name;
      EXPECT_NEAR(r.time, now - expected[i].age, 60) << name;
    }
  }
}

}  // namespace
