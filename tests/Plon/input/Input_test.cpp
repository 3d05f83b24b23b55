// Input driven by scripted readings at chosen times: the timing rules of presses, repeats,
// double presses and delayed releases, derived and any-joystick keys, focus loss, the per-frame
// queries, the cursor and the listener list.
#include "Plon/input/Input.h"

#include <gtest/gtest.h>

#include <functional>

#include "input_harness.h"

namespace {

using Lines = std::vector<std::string>;

// Registered during static initialization, so gtest sets it up before the first test in this
// binary and tears it down after the last; the pointer is kept only so the call has somewhere to
// go.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new InputTestEnvironment);

const PlonKey kA = KeyboardKey('a');
const PlonKey kB = KeyboardKey('b');

// Readings are replayed by their times, so frames of any length give the same events.
TEST(InputTiming, FrameLengthDoesNotChangeEvents) {
  // A function rather than one harness, so each frame interval below replays the same readings
  // into a fresh harness with no state carried over.
  auto script = [](InputHarness& h) {
    h.Press(1010, kA);
    h.Release(1060, kA);
    h.Press(1150, kA);  // double press
    h.Press(1200, kKeyLeftShift);
    h.Press(1230, kKeyTab);
    h.Release(1240, kKeyTab);
    // Ten motions of -5 px from 1300 to 1390; the steps are still from 1400, so Mouse up is
    // released 100 ms later, at 1500.
    for (int t = 1300; t < 1400; t += 10) h.Motion(t, 0, -5);
    // Shift goes down at 1200, so its first repeat is at 1690 (1200 + 490) and then every 60 ms;
    // A, pressed again at 1150, repeats from 1640 in the same rhythm.
    h.Release(1900, kKeyLeftShift);  // held long enough to repeat
    h.Release(1910, kA);
  };
  // Each line is the step time, the event type, the main key and the derived keys that change with
  // it. For example, Tab pressed while Left shift is held also presses Gui select prev, and the
  // 1150 press is a double because it comes 140 ms after the one at 1010.
  const Lines expected{"1010 press A",
                       "1060 release A",
                       "1150 double A",
                       "1200 press Left shift,Shift",
                       "1230 press Tab,Gui select prev",
                       "1240 release Tab,Gui select prev",
                       "1300 press Mouse up",
                       "1500 release Mouse up",
                       "1640 repeat A",
                       "1690 repeat Left shift,Shift",
                       "1700 repeat A",
                       "1750 repeat Left shift,Shift",
                       "1760 repeat A",
                       "1810 repeat Left shift,Shift",
                       "1820 repeat A",
                       "1870 repeat Left shift,Shift",
                       "1880 repeat A",
                       "1900 release Left shift,Shift",
                       "1910 release A"};
  // The intervals run from one step per frame to 1000 ms frames that cover most of the script at
  // once; the log has to match in every case because events carry their step time, not their frame
  // time.
  for (int interval : {10, 16, 100, 1000}) {
    InputHarness h;
    script(h);
    h.FramesUntil(3000, interval);
    EXPECT_EQ(h.log.lines, expected) << "frames every " << interval << " ms";
  }
}

TEST(InputTiming, SecondPressWithin200MsIsDoubleThirdIsPlain) {
  // The third press shows that a double does not begin a new pair. With gap 190, the second press
  // at 1290 is a double and the third at 1390 is plain. With gap 200, the second at 1300 is plain,
  // so the third at 1400 becomes the double.
  const struct {
    int gap;
    const char* second;
    const char* third;  // 100 ms after the second
  } cases[] = {
      {190, "double A", "press A"}, {200, "press A", "double A"}, {40, "double A", "press A"}};
  for (const auto& c : cases) {
    InputHarness h;
    // For example, gap 40 puts the second press at 1140, the third at 1240 and the last release at
    // 1260.
    int second = 1100 + c.gap;
    h.Press(1100, kA);
    h.Release(1120, kA);
    h.Press(second, kA);
    h.Release(second + 20, kA);
    h.Press(second + 100, kA);
    h.Release(second + 120, kA);
    // One frame covers every reading, so the types depend only on the reading times.
    h.Frame(2000);
    EXPECT_EQ(h.log.lines,
              (Lines{"1100 press A", "1120 release A", std::to_string(second) + " " + c.second,
                     std::to_string(second + 20) + " release A",
                     std::to_string(second + 100) + " " + c.third,
                     std::to_string(second + 120) + " release A"}))
        << "gap " << c.gap;
  }
}

// A held key repeats in the 10 ms step that ends 500 ms after the press, then every 60 ms,
// however slow the frames are.
TEST(InputTiming, HeldKeyRepeatsAfter500MsThenEvery60Ms) {
  InputHarness h;
  h.Press(1000, kA);
  h.Release(1700, kA);
  // Frames end at 1350, 1700 and 2000, yet the repeats are logged at their own step times: 1490
  // (the step that ends at 1500), then 1550, 1610 and 1670.
  h.FramesUntil(2000, 350);
  EXPECT_EQ(h.log.lines, (Lines{"1000 press A", "1490 repeat A", "1550 repeat A", "1610 repeat A",
                                "1670 repeat A", "1700 release A"}));
}

TEST(InputTiming, RepeatSetsPressedButNotPressedNoRepeat) {
  InputHarness h;
  h.Press(1000, kA);
  h.Frame(1010);
  EXPECT_TRUE(h.input->IsKeyPressed(kA));
  EXPECT_TRUE(h.input->IsKeyPressedNoRepeat(kA));
  // No repeat falls between 1010 and 1400, so this frame has no press.
  h.Frame(1400);
  EXPECT_FALSE(h.input->IsKeyPressed(kA));
  h.Frame(1500);  // the step at 1490 repeats
  EXPECT_TRUE(h.input->IsKeyPressed(kA));
  // A repeat counts as pressed, while the no-repeat query needs a real press within the frame.
  EXPECT_FALSE(h.input->IsKeyPressedNoRepeat(kA));
  EXPECT_TRUE(h.input->IsKeyDownFrame(kA));
  // The frame's pressed list includes keys that only repeated.
  EXPECT_EQ(h.input->GetPressedKeysFrame(), (std::vector<PlonKey>{kA}));
}

// The platform reads the wheel every 10 ms: one 1.0 reading per notch, zeros otherwise.
void WheelReadings(InputHarness& h, const PlonKey& wheel, std::vector<int> notches, int until) {
  // Only notch times on the 10 ms grid that starts at the first notch are found, so any other
  // notch time would produce a zero reading instead.
  for (int t = notches.front(); t <= until; t += 10) {
    bool notch = std::find(notches.begin(), notches.end(), t) != notches.end();
    h.Reading(t, wheel, notch ? 1.0f : 0.0f);
  }
}

TEST(InputTiming, WheelNotchHolds150MsAndFurtherNotchesRepeat) {
  InputHarness h;
  // The second notch, at 1050, comes while the wheel is still down, so it repeats; the release
  // comes 150 ms after it, at 1200.
  WheelReadings(h, kKeyMouseWheelUp, {1000, 1050}, 1400);
  h.FramesUntil(1400, 100);
  EXPECT_EQ(h.log.lines, (Lines{"1000 press Mouse wheel up,Gui scroll up",
                                "1050 repeat Mouse wheel up,Gui scroll up",
                                "1200 release Mouse wheel up,Gui scroll up"}));
}

TEST(InputTiming, WheelHasNoTimedRepeats) {
  InputHarness h;
  std::vector<int> notches;
  // Eight notches 100 ms apart keep the wheel down for 700 ms with no 500 ms repeat; each later
  // notch is logged as a repeat.
  for (int t = 1000; t <= 1700; t += 100) notches.push_back(t);
  WheelReadings(h, kKeyMouseWheelDown, notches, 1990);
  h.FramesUntil(2000, 30);
  Lines expected{"1000 press Mouse wheel down,Gui scroll down"};
  for (int t = 1100; t <= 1700; t += 100)
    expected.push_back(std::to_string(t) + " repeat Mouse wheel down,Gui scroll down");
  // 150 ms after the last notch at 1700.
  expected.push_back("1850 release Mouse wheel down,Gui scroll down");
  EXPECT_EQ(h.log.lines, expected);
}

// Motion collected before a step presses the motion keys in that step with 0.3 per pixel.
TEST(InputTiming, MotionKeysReleaseAfter100MsStill) {
  InputHarness h;
  // 10 px per reading gives 3.0 at 0.3 per pixel. The last motion at 1090 is followed by still
  // steps from 1100, so the release comes 100 ms later, at 1200.
  for (int t = 1000; t < 1100; t += 10) h.Motion(t, 10, 0);
  h.FramesUntil(1400, 40);
  EXPECT_EQ(h.log.lines, (Lines{"1000 press Mouse right", "1200 release Mouse right"}));
}

TEST(InputTiming, MotionHeld500MsRepeats) {
  InputHarness h;
  // The motion lasts until 1550 and the first repeat comes at 1500. From 1560 the steps are still,
  // so the 1620 repeat falls inside the 100 ms before the release at 1660.
  for (int t = 1000; t <= 1550; t += 10) h.Motion(t, 0, 4);
  h.FramesUntil(1800, 50);
  // Repeats keep their rhythm during the delayed release, until the release comes.
  EXPECT_EQ(h.log.lines,
            (Lines{"1000 press Mouse down", "1500 repeat Mouse down", "1560 repeat Mouse down",
                   "1620 repeat Mouse down", "1660 release Mouse down"}));
}

TEST(InputTiming, MotionAmountFollowsSpeedAndSensitivity) {
  InputHarness h;
  // Worked amounts: 20 px left × 0.3 = 6.0 and 5 px down × 0.3 = 1.5.
  h.Motion(1000, -20, 5);
  h.Frame(1000);  // the step at 1000 runs once a later time is known
  EXPECT_FALSE(h.input->IsKeyDownNow(kKeyMouseLeft));
  h.Frame(1010);
  EXPECT_FLOAT_EQ(h.input->GetKeyPressAmountNow(kKeyMouseLeft), 6.0f);
  EXPECT_FLOAT_EQ(h.input->GetKeyPressAmountNow(kKeyMouseDown), 1.5f);
  EXPECT_FALSE(h.input->IsKeyDownNow(kKeyMouseRight));
  EXPECT_FALSE(h.input->IsKeyDownNow(kKeyMouseUp));
  h.Frame(1020);  // still: the amount drops at once, the key stays down
  EXPECT_FLOAT_EQ(h.input->GetKeyPressAmountNow(kKeyMouseLeft), 0.0f);
  EXPECT_TRUE(h.input->IsKeyDownNow(kKeyMouseLeft));
}

TEST(InputJoystick, AxisDeadZone) {
  // Readings up to 0.2 give nothing, and the expected amounts fit (reading − 0.2) / 0.8; for
  // example, 0.6 gives 0.4 / 0.8 = 0.5. A negative reading leaves this positive-direction key at
  // 0.
  const struct {
    float reading, amount;
  } cases[] = {{0.1f, 0}, {0.2f, 0}, {0.25f, 0.0625f}, {0.6f, 0.5f}, {1.0f, 1.0f}, {-0.5f, 0}};
  for (const auto& c : cases) {
    // The second argument is the number of attached joysticks, as the GetNumJoysticks check in the
    // next test shows.
    InputHarness h(1000, 1);
    h.Reading(1010, JoystickKey(0, kJoystickLeft), c.reading);
    h.Frame(1020);
    EXPECT_FLOAT_EQ(h.input->GetKeyPressAmountNow(JoystickKey(0, kJoystickLeft)), c.amount)
        << c.reading;
    EXPECT_FLOAT_EQ(h.input->GetKeyPressAmountNow(AnyJoystickKey(kJoystickLeft)), c.amount)
        << c.reading;
    EXPECT_EQ(h.input->IsKeyDownNow(JoystickKey(0, kJoystickLeft)), c.amount > 0) << c.reading;
  }
}

TEST(InputJoystick, AnyJoystickKeySumsAttachedJoysticks) {
  InputHarness h(1000, 2);
  EXPECT_EQ(h.input->GetNumJoysticks(), 2);
  PlonKey button1 = AnyJoystickKey(kJoystickFirstButton);
  h.Press(1010, JoystickKey(0, kJoystickFirstButton));
  h.Press(1020, JoystickKey(1, kJoystickFirstButton));
  h.Press(1030, JoystickKey(2, kJoystickFirstButton));  // not attached: dropped
  h.Frame(1040);
  // Each attached button gives 1.0, so the any-joystick key reads 2.0, and the reading for the
  // unattached third controller adds nothing.
  EXPECT_FLOAT_EQ(h.input->GetKeyPressAmountNow(button1), 2.0f);
  EXPECT_FALSE(h.input->IsKeyDownNow(JoystickKey(2, kJoystickFirstButton)));
  h.Release(1050, JoystickKey(0, kJoystickFirstButton));
  h.Release(1060, JoystickKey(1, kJoystickFirstButton));
  h.Frame(1070);
  // The any-joystick key stays down at 1050 because joystick #2 still holds it; it is released
  // only with the last holder, at 1060.
  EXPECT_EQ(h.log.lines, (Lines{"1010 press Joystick #1 button #1,Joystick button #1",
                                "1020 press Joystick #2 button #1,Joystick button #1",
                                "1050 release Joystick #1 button #1",
                                "1060 release Joystick #2 button #1,Joystick button #1"}));
}

TEST(InputJoystick, EnumeratedOnceAtTheFirstFrame) {
  InputHarness h(1000, 1);
  // Raised after construction: later frames must not enumerate again, so the count stays at 1 and
  // joystick #2 reads as unattached.
  h.window.num_joysticks = 3;
  for (int t = 1100; t < 2000; t += 100) h.Frame(t);
  EXPECT_EQ(h.window.refresh_count, 1);
  EXPECT_EQ(h.input->GetNumJoysticks(), 1);
  EXPECT_FALSE(h.input->IsKeyDownFrame(JoystickKey(1, 30)));
  EXPECT_FLOAT_EQ(h.input->GetKeyPressAmountFrame(JoystickKey(1, 30)), 0.0f);
}

TEST(InputJoystick, GuiBindingsOfAnyJoystick) {
  ConfigureGuiKeys(true, true, true);
  InputHarness h(1000, 1);
  h.Reading(1010, JoystickKey(0, 5), 1.0f);  // axis 3 negative selects the previous frame
  h.Reading(1020, JoystickKey(0, 5), 0.0f);
  h.Frame(1030);
  // Set back after the frame, because the configuration is set before the harness is built and
  // lasts beyond it.
  ConfigureGuiKeys(true, true, false);
  EXPECT_EQ(h.log.lines,
            (Lines{"1010 press Joystick #1 axis #3 -,Joystick axis #3 -,Gui select prev",
                   "1020 release Joystick #1 axis #3 -,Joystick axis #3 -,Gui select prev"}));
}

TEST(InputDerived, ReleasingTabWithShiftHeldReleasesSelectPrevToo) {
  InputHarness h;
  h.Press(1000, kKeyLeftShift);
  h.Press(1010, kKeyTab);
  h.Release(1050, kKeyTab);
  h.Release(1060, kKeyLeftShift);
  // With Shift now up, Tab maps to Gui select next again.
  h.Press(1300, kKeyTab);
  h.Frame(1400);
  EXPECT_EQ(h.log.lines, (Lines{"1000 press Left shift,Shift", "1010 press Tab,Gui select prev",
                                "1050 release Tab,Gui select prev", "1060 release Left shift,Shift",
                                "1300 press Tab,Gui select next"}));
}

// A modifier changing under a held key moves the derived key without pressing it.
TEST(InputDerived, ModifierChangeReleasesButDoesNotPress) {
  InputHarness h;
  h.Press(1000, kKeyTab);
  h.Press(1010, kKeyRightShift);
  h.Frame(1020);
  EXPECT_EQ(h.log.lines, (Lines{"1000 press Tab,Gui select next", "1010 release Gui select next",
                                "1010 press Right shift,Shift"}));
  EXPECT_TRUE(h.input->IsKeyDownNow(kGuiKeySelectPrev));
  EXPECT_FALSE(h.input->IsKeyPressed(kGuiKeySelectPrev));
  // The moved-away key counts as both pressed (from the earlier Tab press) and released within
  // this one frame.
  EXPECT_TRUE(h.input->IsKeyPressedNoRepeat(kGuiKeySelectNext));
  EXPECT_TRUE(h.input->IsKeyReleased(kGuiKeySelectNext));
}

TEST(InputDerived, RepeatOfTheMainKeyRepeatsTheDerivedKey) {
  InputHarness h;
  h.Press(1000, kKeyUp);
  h.Frame(1010);
  // This frame contains the 1490 repeat of Up, which carries Gui up with it as a repeat, not a
  // fresh press.
  h.Frame(1500);
  EXPECT_TRUE(h.input->IsKeyPressed(kGuiKeyUp));
  EXPECT_FALSE(h.input->IsKeyPressedNoRepeat(kGuiKeyUp));
  EXPECT_EQ(h.log.lines, (Lines{"1000 press Up,Gui up", "1490 repeat Up,Gui up"}));
}

TEST(InputDerived, KeysAllocatedLaterJoinAtTheNextFrame) {
  InputHarness h;
  PlonKey fire = AllocateDerivedKey("Fire");
  BindDerivedKey(fire, kKeySpace, kKeyEitherControl, true);
  // The key is allocated after the harness and before any frame, so it is not down yet.
  EXPECT_FALSE(h.input->IsKeyDownNow(fire));
  h.Press(1010, kKeyLeftControl);
  h.Press(1020, kKeySpace);
  h.Frame(1030);
  EXPECT_TRUE(h.input->IsKeyPressedNoRepeat(fire));
  // Space with a Control key held gives Fire, logged on the same line as the main key.
  EXPECT_EQ(h.log.lines.back(), "1020 press Space bar,Fire");
  UnbindDerivedKey(fire);
  h.Frame(1040);  // unbinding releases it at the start of the frame
  // The release is logged at 1030, the time the previous frame reached, because it happens before
  // this frame's steps.
  EXPECT_EQ(h.log.lines.back(), "1030 release Fire");
}

TEST(InputFocus, LosingFocusReleasesEverythingAndDropsReadings) {
  InputHarness h;
  h.Press(1010, kA);
  h.Press(1010, kKeyLeftShift);
  h.Frame(1020);
  h.Press(1030, kB);
  h.window.cursor_x = 130;
  h.window.cursor_y = 90;
  // The true argument marks the frame where the focus goes, as the next test's comment says. Held
  // keys are released at 1020, the time already reached, and B's reading at 1030 is dropped.
  h.Frame(1040, true);
  EXPECT_EQ(h.log.lines, (Lines{"1010 press A", "1010 press Left shift,Shift", "1020 release A",
                                "1020 release Left shift,Shift"}));
  EXPECT_FALSE(h.input->IsKeyDownNow(kA));
  EXPECT_FALSE(h.input->IsKeyDownFrame(kA));
  EXPECT_FALSE(h.input->IsKeyDownNow(kKeyEitherShift));
  EXPECT_FALSE(h.input->IsKeyDownFrame(kB));
  EXPECT_TRUE(h.input->GetDownKeysFrame().empty());
  // Client coordinates: the window sits at (100, 50), so 130 − 100 = 30 and 90 − 50 = 40.
  EXPECT_EQ(h.input->GetMouseX(), 30);
  EXPECT_EQ(h.input->GetMouseY(), 40);
  // B stays up after the focus frame: its reading was dropped, not held back.
  h.Frame(1100);
  EXPECT_FALSE(h.input->IsKeyDownFrame(kB));
}

// Nothing can happen while the window is out of focus, so the replay goes on from the frame where
// the focus came back instead of stepping through the whole time away (79 s were 7900 steps, a
// tick each to the window and every listener). The double-press window still counts that time.
TEST(InputFocus, ReplayStartsWhereTheFocusCameBack) {
  const struct {
    int regained;      // the frame that sees the focus back
    const char* type;  // of a press 20 ms later, after one at 1010
  } cases[] = {{1070, "double A"}, {80000, "press A"}};
  for (const auto& c : cases) {
    InputHarness h;
    h.Press(1010, kA);
    h.Release(1020, kA);
    h.Frame(1030);
    h.Frame(1040, true);  // the focus goes
    h.Frame(c.regained, true);
    const size_t seen = h.window.window_events.size();
    // For example, 1090 is 80 ms after the press at 1010, so it is a double; 80020 is far past 200
    // ms, so it is plain.
    h.Press(c.regained + 20, kA);
    h.Frame(c.regained + 30);
    std::vector<std::string> events;
    for (size_t i = seen; i < h.window.window_events.size(); ++i)
      events.push_back(DescribeEvent(h.window.window_events[i]));
    EXPECT_EQ(events, (Lines{"tick ", "tick ", c.type, "tick "})) << c.regained;
  }
}

TEST(InputFrame, DownKeysIncludeKeysPressedAndReleasedWithinTheFrame) {
  InputHarness h;
  h.Press(1010, kA);
  h.Release(1020, kA);
  h.Press(1030, kKeyLeftShift);
  h.Release(1040, kKeyLeftShift);
  h.Press(1050, kKeyEnd);
  h.Frame(1060);
  // Checked in order. The down list puts Shift first, while the pressed list below follows event
  // order, with each derived key right after its main key.
  EXPECT_EQ(h.input->GetDownKeysFrame(),
            (std::vector<PlonKey>{kKeyEitherShift, kA, kKeyLeftShift, kKeyEnd}));
  EXPECT_EQ(h.input->GetPressedKeysFrame(),
            (std::vector<PlonKey>{kA, kKeyLeftShift, kKeyEitherShift, kKeyEnd}));
  EXPECT_TRUE(h.input->IsKeyDownFrame(kA));
  EXPECT_FALSE(h.input->IsKeyDownNow(kA));
  EXPECT_TRUE(h.input->IsKeyReleased(kA));
  EXPECT_TRUE(h.input->IsKeyPressedNoRepeat(kA));
  EXPECT_TRUE(h.input->IsKeyReleased(kKeyEitherShift));
  // In the next frame only End is still down, and A no longer counts as released.
  h.Frame(1070);
  EXPECT_EQ(h.input->GetDownKeysFrame(), (std::vector<PlonKey>{kKeyEnd}));
  EXPECT_TRUE(h.input->GetPressedKeysFrame().empty());
  EXPECT_FALSE(h.input->IsKeyReleased(kA));
}

TEST(InputFrame, FramePressAmountIsTheTimeWeightedAverage) {
  InputHarness h(1000, 1);
  // The button is 1.0 for the last 50 ms of a 100 ms frame (1000–1100), giving an average of 0.5,
  // while the now value is 1.0.
  h.Reading(1050, JoystickKey(0, kJoystickFirstButton), 1.0f);
  h.Frame(1100);
  EXPECT_FLOAT_EQ(h.input->GetKeyPressAmountFrame(JoystickKey(0, kJoystickFirstButton)), 0.5f);
  EXPECT_FLOAT_EQ(h.input->GetKeyPressAmountFrame(AnyJoystickKey(kJoystickFirstButton)), 0.5f);
  EXPECT_FLOAT_EQ(h.input->GetKeyPressAmountNow(JoystickKey(0, kJoystickFirstButton)), 1.0f);
}

TEST(InputFrame, SnapshotGivesMousePositionAndLocks) {
  InputHarness h;
  h.window.cursor_x = 400;
  h.window.cursor_y = 250;
  h.window.caps_lock = true;
  h.Frame(1010);
  // The window is at (100, 50), so the screen point (400, 250) becomes (300, 200).
  EXPECT_EQ(h.input->GetMouseX(), 300);
  EXPECT_EQ(h.input->GetMouseY(), 200);
  EXPECT_TRUE(h.input->IsCapsLockSet());
  EXPECT_FALSE(h.input->IsNumLockSet());
  EXPECT_EQ(h.input->GetAsciiValue(kA), 'A');
  h.Press(1020, kKeyRightShift);
  h.Frame(1030);
  // With Caps lock set, Shift turns the letter back to lower case.
  EXPECT_EQ(h.input->GetAsciiValue(kA), 'a');
  EXPECT_EQ(h.input->GetAsciiValue(KeyboardKey('2')), '@');
  h.Press(1040, kKeyLeftAlt);
  h.Frame(1050);
  // With Alt held, the key has no ASCII value.
  EXPECT_EQ(h.input->GetAsciiValue(kA), 0);
}

TEST(InputCursor, HiddenOnlyInFocusAndInsideTheClientArea) {
  InputHarness h;  // window at (100, 50), 640 x 480
  // Counts as shown until the first visibility call, and after that follows the last call.
  auto shown = [&h] { return h.window.cursor_calls.empty() || h.window.cursor_calls.back(); };
  h.window.cursor_x = 150;
  h.window.cursor_y = 100;
  h.Frame(1010);
  h.input->SetMouseCursorVisibility(false);  // at once
  EXPECT_FALSE(shown());
  // The client area spans x 100..739 and y 50..529, so 739/529 is still inside and 740, 530, 99
  // and 49 are outside. The unfocused case shows the cursor even inside the area.
  const struct {
    int cursor_x, cursor_y;
    bool in_focus, shown;
  } cases[] = {{150, 100, true, false}, {739, 529, true, false}, {740, 100, true, true},
               {150, 100, true, false}, {150, 530, true, true},  {99, 100, true, true},
               {150, 49, true, true},   {100, 50, true, false},  {150, 100, false, true},
               {150, 100, true, false}};
  for (const auto& c : cases) {
    h.window.cursor_x = c.cursor_x;
    h.window.cursor_y = c.cursor_y;
    h.window.in_focus = c.in_focus;
    // The cursor is updated at the start of a frame, from the position the last one read.
    h.Frame(h.window.now + 10);
    // The second frame applies the position that the first one read.
    h.Frame(h.window.now + 10);
    EXPECT_EQ(shown(), c.shown) << c.cursor_x << "," << c.cursor_y
                                << (c.in_focus ? "" : " unfocused");
  }
  // Called only on changes.
  for (size_t i = 1; i < h.window.cursor_calls.size(); ++i)
    EXPECT_NE(h.window.cursor_calls[i], h.window.cursor_calls[i - 1]);
  // Takes effect at once, without a frame.
  h.input->SetMouseCursorVisibility(true);
  EXPECT_TRUE(shown());
}

TEST(InputCursor, SetMousePositionIsRelativeToTheClientArea) {
  InputHarness h;
  h.input->SetMousePosition(10, 20);
  // The client offset (100, 50) is added to get screen coordinates.
  EXPECT_EQ(h.window.mouse_moves, (std::vector<std::pair<int, int>>{{110, 70}}));
}

// Records its name for every event except kNothing, and lets a test run code from inside dispatch
// through on_event.
class CountingListener : public KeyListener {
 public:
  CountingListener(std::vector<int>* order, int name) : order_(order), name_(name) {}
  void OnKeyEvent(const KeyEvent& event) override {
    // Without this check, empty events would be counted as notifications.
    if (event.type == KeyEvent::kNothing) return;
    order_->push_back(name_);
    if (on_event) on_event();
  }
  std::function<void()> on_event;

 private:
  std::vector<int>* order_;
  int name_;
};

TEST(InputListeners, NotifiedInRegistrationOrderAfterTheWindow) {
  InputHarness h;
  std::vector<int> order;
  std::vector<std::unique_ptr<CountingListener>> listeners;
  for (int i = 0; i < 25; ++i) {  // more than the initial room
    listeners.push_back(std::make_unique<CountingListener>(&order, i));
    h.input->AddListener(listeners.back().get());
    // An attached listener has a nonzero id; removal sets it back to 0, as checked below.
    EXPECT_NE(listeners.back()->GetListenerId(), 0);
  }
  size_t window_events_before = 0;
  // Takes the window's event count at the first listener's notification, to compare it with what
  // the window had already received.
  listeners[0]->on_event = [&] { window_events_before = h.window.window_events.size(); };
  h.input->RemoveListener(listeners[3].get());
  EXPECT_EQ(listeners[3]->GetListenerId(), 0);
  listeners[7].reset();  // the destructor removes it
  // Re-adding after removal puts the listener after all the others.
  h.input->AddListener(listeners[3].get());  // back, at the end
  h.Press(1010, kA);
  h.Frame(1020);
  std::vector<int> expected;
  for (int i = 0; i < 25; ++i)
    if (i != 3 && i != 7) expected.push_back(i);
  expected.push_back(3);
  EXPECT_EQ(order, expected);
  // The window saw the press before the first listener: one tick, then the press.
  EXPECT_EQ(window_events_before, 2u);
}

TEST(InputListeners, ListenerMayRemoveItselfOrTheNextDuringDispatch) {
  InputHarness h;
  std::vector<int> order;
  CountingListener first(&order, 1), second(&order, 2), third(&order, 3);
  for (CountingListener* l : {&first, &second, &third}) h.input->AddListener(l);
  // On the press, 1 removes 2 before 2 is reached, and 3 removes itself after counting; on the
  // release only 1 is left, which gives {1, 3, 1}.
  first.on_event = [&] { h.input->RemoveListener(&second); };
  third.on_event = [&] { h.input->RemoveListener(&third); };
  h.Press(1010, kA);
  h.Release(1020, kA);
  h.Frame(1030);
  EXPECT_EQ(order, (std::vector<int>{1, 3, 1}));
}

TEST(InputListeners, OutlivingTheInputIsSafe) {
  std::vector<int> order;
  CountingListener survivor(&order, 1);
  {
    InputHarness h;
    // The input is destroyed while still holding the listener, which must then find its id reset.
    h.input->AddListener(&survivor);
  }
  EXPECT_EQ(survivor.GetListenerId(), 0);
}

TEST(InputFailures, EmptyPlatformReadingIsFatal) {
  InputHarness h;
  h.window.return_nothing = true;
  // A platform read that returns no readings aborts on the count check.
  EXPECT_DEATH(h.Frame(1010), "n > 0");
}

TEST(InputFailures, DerivedKeyReadingIsFatal) {
  InputHarness h;
  // Readings of derived keys must not come from the platform; one aborts the frame.
  h.Press(1005, kGuiKeyConfirm);
  EXPECT_DEATH(h.Frame(1010), "!os_events\\[i\\].key.IsDerivedKey\\(\\)");
}

TEST(InputFailures, QueriesOutOfRangeAreFatalUnattachedJoysticksAreNot) {
  InputHarness h;
  // No key and unattached joysticks just read as up.
  EXPECT_FALSE(h.input->IsKeyDownNow(kNoKey));
  EXPECT_FALSE(h.input->IsKeyDownNow(JoystickKey(4, 0)));
  // Indices one past each range abort; only the source file name of the failed check is matched.
  EXPECT_DEATH(h.input->IsKeyDownNow(KeyboardKey(kNumKeyboardKeys)), "Input.cpp");
  EXPECT_DEATH(h.input->IsKeyDownNow(JoystickKey(0, kNumJoystickKeys)), "Input.cpp");
  EXPECT_DEATH(h.input->IsKeyDownNow(DerivedKey(GetNumDerivedKeys())), "Input.cpp");
}

}  // namespace
