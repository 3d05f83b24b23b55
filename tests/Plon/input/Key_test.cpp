// The key model: names, characters, classification, scan codes and the derived-key registry.
#include "Plon/input/Key.h"

#include <gtest/gtest.h>

#include <set>

#include "input_harness.h"

namespace {

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new InputTestEnvironment);

PlonKey Pad(int digit) { return KeyboardKey(kKeyPad0.index + digit); }

// Each row pairs a key with its expected display name. Letter keys are indexed by their lower-case
// character but named in upper case. Joystick names count devices from one: JoystickKey(1, 28) is
// "Joystick #2 button #1". Buttons start at index 28, so index 59 is button #32. Axes take two
// indices each, even for plus and odd for minus: index 4 is axis #3 + and index 11 is axis #6 -.
TEST(KeyName, EveryDeviceAsTable) {
  const struct {
    PlonKey key;
    const char* name;
  } cases[] = {
      {kKeyBackspace, "Backspace"},
      {kKeyTab, "Tab"},
      {kKeyEnter, "Enter"},
      {kKeyEscape, "Escape"},
      {kKeySpace, "Space bar"},
      {KeyboardKey('\''), "'"},
      {KeyboardKey(','), ","},
      {KeyboardKey('0'), "0"},
      {KeyboardKey('9'), "9"},
      {KeyboardKey('='), "="},
      {KeyboardKey('\\'), "\\"},
      {KeyboardKey('`'), "`"},
      {KeyboardKey('a'), "A"},
      {KeyboardKey('z'), "Z"},
      {kKeyF1, "F1"},
      {kKeyF12, "F12"},
      {kKeyCapsLock, "Caps lock"},
      {kKeyPause, "Pause"},
      {kKeyLeftShift, "Left shift"},
      {kKeyRightGui, "Right gui"},
      {kKeyRight, "Right"},
      {kKeyDown, "Down"},
      {kKeyPadDivide, "Key pad /"},
      {kKeyPadEnter, "Key pad enter"},
      {kKeyPadEquals, "Key pad ="},
      {kKeyPad0, "Key pad 0"},
      {kKeyPad9, "Key pad 9"},
      {kKeyDelete, "Delete"},
      {kKeyPageDown, "Page down"},
      {kKeyMouseUp, "Mouse up"},
      {kKeyMouseLeft, "Mouse left"},
      {kKeyMouseWheelDown, "Mouse wheel down"},
      {kKeyLeftMouseButton, "Left mouse button"},
      {kKeyMiddleMouseButton, "Middle mouse button"},
      {kKeyMouseButton4, "Mouse button #4"},
      {KeyboardKey(313), "Mouse button #8"},
      {AnyJoystickKey(0), "Joystick right"},
      {JoystickKey(1, 28), "Joystick #2 button #1"},
      {JoystickKey(0, 1), "Joystick #1 left"},
      {JoystickKey(0, 2), "Joystick #1 up"},
      {JoystickKey(0, 3), "Joystick #1 down"},
      {AnyJoystickKey(4), "Joystick axis #3 +"},
      {AnyJoystickKey(11), "Joystick axis #6 -"},
      {AnyJoystickKey(12), "Joystick hat #1 up"},
      {AnyJoystickKey(17), "Joystick hat #2 right"},
      {AnyJoystickKey(26), "Joystick hat #4 down"},
      {AnyJoystickKey(27), "Joystick hat #4 left"},
      {JoystickKey(9, 59), "Joystick #10 button #32"},
      {kKeyEitherShift, "Shift"},
      {kKeyEitherAlt, "Alt"},
      {kGuiKeyPageRight, "Gui page right"},
      {kGuiKeyConfirm, "Gui confirm"},
      {kGuiKeySelectNext, "Gui select next"},
      {kGuiKeySelectPrev, "Gui select prev"},
  };
  // The failure message prints index and device, so a failing row can be found among rows that
  // print the same name.
  for (const auto& c : cases)
    EXPECT_EQ(GetKeyName(c.key), c.name) << c.key.index << "," << c.key.device;
}

// GetKeyName dies for joystick indices outside 0 to 59. Index 60 is one past button #32, and -1 is
// below "Joystick right". The pattern expects the file name followed by the failed check.
TEST(KeyName, JoystickIndexOutOfRangeIsFatal) {
  EXPECT_DEATH(GetKeyName(JoystickKey(0, 60)), "Key.cpp:\n\nfalse\\.");
  EXPECT_DEATH(GetKeyName(AnyJoystickKey(-1)), "Key.cpp:\n\nfalse\\.");
}

TEST(KeyClassification, PredicatesAsTable) {
  // D derived, K keyboard, J joystick, A axis, H hat, B button, M mouse motion, N analog,
  // O modifier. The joystick predicates look only at "not the keyboard" and the index, so a
  // derived key falls in the axis, hat or button range of its index.
  const struct {
    // The flags are tested by presence only, so a predicate expected to be false needs its letter
    // left out of the string.
    PlonKey key;
    const char* flags;
  } cases[] = {
      {KeyboardKey('a'), "K"},     {kKeyLeftShift, "KO"},       {kKeyRightAlt, "KO"},
      {kKeyLeftGui, "K"},          {kKeyMouseUp, "KMN"},        {kKeyMouseLeft, "KMN"},
      {kKeyMouseWheelUp, "K"},     {kKeyEitherShift, "DJAON"},  {kKeyEitherAlt, "DJAON"},
      {kGuiKeyUp, "DJAN"},         {kGuiKeyDown, "DJHN"},       {kGuiKeySelectPrev, "DJHN"},
      {DerivedKey(30), "DJB"},     {AnyJoystickKey(0), "DJAN"}, {JoystickKey(0, 11), "JAN"},
      {JoystickKey(3, 12), "JHN"}, {JoystickKey(0, 27), "JHN"}, {JoystickKey(0, 28), "JB"},
      {AnyJoystickKey(59), "DJB"},
  };
  for (const auto& c : cases) {
    std::string f = c.flags;
    auto has = [&f](char flag) { return f.find(flag) != std::string::npos; };
    // Labels every failed predicate in this pass with the row's index and device.
    SCOPED_TRACE(std::to_string(c.key.index) + "," + std::to_string(c.key.device));
    EXPECT_EQ(c.key.IsDerivedKey(), has('D'));
    EXPECT_EQ(c.key.IsKeyboardKey(), has('K'));
    EXPECT_EQ(c.key.IsJoystickKey(), has('J'));
    EXPECT_EQ(c.key.IsJoystickAxis(), has('A'));
    EXPECT_EQ(c.key.IsJoystickHat(), has('H'));
    EXPECT_EQ(c.key.IsJoystickButton(), has('B'));
    EXPECT_EQ(c.key.IsMouseMotion(), has('M'));
    EXPECT_EQ(c.key.IsAnalogKey(), has('N'));
    EXPECT_EQ(c.key.IsModifierKey(), has('O'));
  }
  // Axis sign follows index parity: 10 is the plus half of axis #6 and 11 its minus half, as the
  // names in the first table show.
  EXPECT_TRUE(JoystickKey(0, 10).IsJoystickAxisPos());
  EXPECT_TRUE(JoystickKey(0, 11).IsJoystickAxisNeg());
  EXPECT_FALSE(JoystickKey(0, 11).IsJoystickAxisPos());
  // An identity matrix: indices 20 to 23 are hat #3's up, right, down and left ((20 - 12) / 4 + 1
  // = 3). Each direction predicate is true only on its own row.
  const bool hats[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    // Hats take four indices each from index 12, in the order up, right, down, left, matching
    // "Joystick hat #2 right" at index 17.
    PlonKey hat = JoystickKey(0, 20 + i);
    EXPECT_EQ(hat.IsJoystickHatUp(), hats[i][0]);
    EXPECT_EQ(hat.IsJoystickHatRight(), hats[i][1]);
    EXPECT_EQ(hat.IsJoystickHatDown(), hats[i][2]);
    EXPECT_EQ(hat.IsJoystickHatLeft(), hats[i][3]);
  }
}

TEST(KeyClassification, AnyKeyMatchesOnlyPlainKeys) {
  // kAnyKey as the pattern rejects modifiers, mouse motion, derived keys, joystick axes and hats,
  // and a derived joystick button.
  for (PlonKey key : {kKeyLeftShift, kKeyMouseUp, kGuiKeyUp, kKeyEitherControl, AnyJoystickKey(28),
                      JoystickKey(0, 0), JoystickKey(0, 13)})
    EXPECT_FALSE(MatchesKey(kAnyKey, key)) << GetKeyName(key);
  // It accepts plain keyboard keys, mouse buttons, wheel notches and a button on a real joystick.
  for (PlonKey key :
       {KeyboardKey('a'), kKeyF1, kKeyLeftMouseButton, kKeyMouseWheelUp, JoystickKey(0, 28)})
    EXPECT_TRUE(MatchesKey(kAnyKey, key)) << GetKeyName(key);
  EXPECT_TRUE(MatchesKey(kKeyTab, kKeyTab));
  // Matching is not symmetric: kAnyKey given as the reading does not match a Tab pattern.
  EXPECT_FALSE(MatchesKey(kKeyTab, kAnyKey));
  // Buttons are compared with their device, so the same button on joystick #1 and joystick #2 does
  // not match.
  EXPECT_FALSE(MatchesKey(JoystickKey(0, 28), JoystickKey(1, 28)));
}

TEST(KeyCharacter, ModifiersAndLocksAsTable) {
  // ModifierState fields go by position: shift first, then control, alt, num lock and caps lock,
  // as the rows below bear out.
  const ModifierState none, shift{true}, control{false, true}, alt{false, false, true};
  const ModifierState num{false, false, false, true}, caps{false, false, false, false, true};
  const ModifierState caps_shift{true, false, false, false, true};
  // Caps lock and shift cancel on letters, so 'a' with both gives 'a'. Caps lock leaves digits and
  // punctuation alone, and shift still turns '1' into '!'. Keypad digits need num lock, but the
  // keypad period, '*' and Enter give characters without it. Control or alt gives 0 for every key,
  // including space and a num-locked keypad 5.
  const struct {
    PlonKey key;
    ModifierState modifiers;
    char expected;
  } cases[] = {
      {KeyboardKey('a'), none, 'a'},
      {KeyboardKey('a'), shift, 'A'},
      {KeyboardKey('a'), caps, 'A'},
      {KeyboardKey('a'), caps_shift, 'a'},
      {KeyboardKey('1'), caps, '1'},
      {KeyboardKey('1'), shift, '!'},
      {KeyboardKey('1'), caps_shift, '!'},
      {KeyboardKey(';'), caps, ';'},
      {KeyboardKey('\''), shift, '"'},
      {KeyboardKey(','), shift, '<'},
      {KeyboardKey('-'), shift, '_'},
      {KeyboardKey('/'), shift, '?'},
      {KeyboardKey('0'), shift, ')'},
      {KeyboardKey('6'), shift, '^'},
      {KeyboardKey('='), shift, '+'},
      {KeyboardKey('['), shift, '{'},
      {KeyboardKey('\\'), shift, '|'},
      {KeyboardKey(']'), shift, '}'},
      {KeyboardKey('`'), shift, '`'},
      {kKeySpace, shift, ' '},
      {kKeyEnter, none, 13},
      {kKeyTab, shift, 9},
      {kKeyBackspace, none, 8},
      {kKeyEscape, none, 27},
      {Pad(5), num, '5'},
      {Pad(5), none, 0},
      {Pad(0), num, '0'},
      {Pad(9), num, '9'},
      {kKeyPadEnter, none, 13},
      {kKeyPadPeriod, shift, '.'},
      {kKeyPadMultiply, none, '*'},
      {kKeyPadEquals, none, 0},
      {KeyboardKey('a'), control, 0},
      {KeyboardKey('a'), alt, 0},
      {Pad(5), ModifierState{false, true, false, true}, 0},
      {kKeySpace, alt, 0},
      {kKeyF1, none, 0},
      {kKeyLeftShift, shift, 0},
      {kKeyUp, none, 0},
      {kKeyLeftMouseButton, none, 0},
      {kKeyMouseUp, none, 0},
      {kNoKey, none, 0},
      {kAnyKey, none, 0},
      {JoystickKey(0, 40), none, 0},
      {kGuiKeyConfirm, none, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetAsciiValue(c.key, c.modifiers), c.expected) << c.key.index << "," << c.key.device;
}

// Listed codes map to one key each. Keys with no named constant are given by index, as 138 and
// 139. Unlisted codes and codes outside 0 to 255, including -1, give kAnyKey and do not fail.
TEST(ScanCode, ListedCodesAsTable) {
  const struct {
    int code;
    PlonKey key;
  } cases[] = {
      {0x01, kKeyEscape},
      {0x02, KeyboardKey('1')},
      {0x0A, KeyboardKey('9')},
      {0x0B, KeyboardKey('0')},
      {0x0C, KeyboardKey('-')},
      {0x0D, KeyboardKey('=')},
      {0x0E, kKeyBackspace},
      {0x0F, kKeyTab},
      {0x10, KeyboardKey('q')},
      {0x19, KeyboardKey('p')},
      {0x1A, KeyboardKey('[')},
      {0x1B, KeyboardKey(']')},
      {0x1C, kKeyEnter},
      {0x1D, kKeyLeftControl},
      {0x1E, KeyboardKey('a')},
      {0x26, KeyboardKey('l')},
      {0x27, KeyboardKey(';')},
      {0x28, KeyboardKey('\'')},
      {0x29, KeyboardKey('`')},
      {0x2A, kKeyLeftShift},
      {0x2B, KeyboardKey('\\')},
      {0x2C, KeyboardKey('z')},
      {0x32, KeyboardKey('m')},
      {0x33, KeyboardKey(',')},
      {0x34, KeyboardKey('.')},
      {0x35, KeyboardKey('/')},
      {0x36, kKeyRightShift},
      {0x37, kKeyPadMultiply},
      {0x38, kKeyLeftAlt},
      {0x39, kKeySpace},
      {0x3A, kKeyCapsLock},
      {0x3B, kKeyF1},
      {0x44, KeyboardKey(138)},
      {0x45, kKeyNumLock},
      {0x46, kKeyScrollLock},
      {0x47, Pad(7)},
      {0x48, Pad(8)},
      {0x49, Pad(9)},
      {0x4A, kKeyPadMinus},
      {0x4B, Pad(4)},
      {0x4C, Pad(5)},
      {0x4D, Pad(6)},
      {0x4E, kKeyPadPlus},
      {0x4F, Pad(1)},
      {0x50, Pad(2)},
      {0x51, Pad(3)},
      {0x52, Pad(0)},
      {0x53, kKeyPadPeriod},
      {0x57, KeyboardKey(139)},
      {0x58, kKeyF12},
      {0x9C, kKeyPadEnter},
      {0x9D, kKeyRightControl},
      {0xB5, kKeyPadDivide},
      {0xB7, kKeyPrintScreen},
      {0xB8, kKeyRightAlt},
      {0xC5, kKeyPause},
      {0xC7, kKeyHome},
      {0xC8, kKeyUp},
      {0xC9, kKeyPageUp},
      {0xCB, kKeyLeft},
      {0xCD, kKeyRight},
      {0xCF, kKeyEnd},
      {0xD0, kKeyDown},
      {0xD1, kKeyPageDown},
      {0xD2, kKeyInsert},
      {0xD3, kKeyDelete},
      // Unlisted and out of range.
      {0x00, kAnyKey},
      {0x54, kAnyKey},
      {0xFF, kAnyKey},
      {0x100, kAnyKey},
      {-1, kAnyKey},
      {0xDB, kAnyKey},
  };
  // Codes print in hex to match the table.
  for (const auto& c : cases) EXPECT_EQ(TranslateScanCode(c.code), c.key) << std::hex << c.code;
}

// Every named keyboard key below the mouse has exactly one scan code, except the two gui keys
// and "Key pad =", which no scan code of that keyboard reaches.
TEST(ScanCode, CoversEveryNamedKeyOnce) {
  // Counts codes and distinct keys separately. If two codes reached the same key, mapped would
  // exceed the set's size while the sets could still be equal.
  std::set<int> translated;
  int mapped = 0;
  // Only codes 0 to 255 are scanned, so the 101 counts every code that maps to a key.
  for (int code = 0; code < 256; ++code) {
    PlonKey key = TranslateScanCode(code);
    if (key == kAnyKey) continue;
    ++mapped;
    translated.insert(key.index);
  }
  std::set<int> named;
  // A keyboard index counts as a key only if it has a non-empty name. Indices from kKeyMouseUp on
  // are left out, so mouse keys are not expected from scan codes.
  for (int index = 0; index < kKeyMouseUp.index; ++index)
    if (!GetKeyName(KeyboardKey(index)).empty()) named.insert(index);
  for (PlonKey unreachable : {kKeyLeftGui, kKeyRightGui, kKeyPadEquals})
    named.erase(unreachable.index);
  EXPECT_EQ(mapped, 101);
  EXPECT_EQ(translated, named);
}

TEST(DerivedKeys, BasicKeysAndDefaultBindings) {
  // Stops early if the registry holds fewer keys than the basic set, since the lookups below would
  // then read unallocated keys.
  ASSERT_GE(GetNumDerivedKeys(), kNumBasicDerivedKeys);
  // Bindings join with "; ". Each modifier is followed by the state it must be in. "Tab Shift down
  // Alt up" is Tab with either shift held and either alt released.
  auto describe = [](const PlonKey& derived) {
    std::string text;
    for (const DerivedKeyBinding& b : GetDerivedKeyBindings(derived)) {
      text += text.empty() ? "" : "; ";
      text += GetKeyName(b.key);
      for (size_t i = 0; i < b.modifiers.size(); ++i)
        text += " " + GetKeyName(b.modifiers[i]) + (b.down[i] ? " down" : " up");
    }
    return text;
  };
  EXPECT_EQ(describe(kKeyEitherShift), "Left shift; Right shift");
  EXPECT_EQ(describe(kKeyEitherControl), "Left control; Right control");
  EXPECT_EQ(describe(kKeyEitherAlt), "Left alt; Right alt");
  EXPECT_EQ(describe(kGuiKeyPageUp), "Page up; Key pad 9");
  EXPECT_EQ(describe(kGuiKeyPageDown), "Page down; Key pad 3");
  EXPECT_EQ(describe(kGuiKeyUp), "Up; Key pad 8");
  EXPECT_EQ(describe(kGuiKeyRight), "Right; Key pad 6");
  EXPECT_EQ(describe(kGuiKeyDown), "Down; Key pad 2");
  EXPECT_EQ(describe(kGuiKeyLeft), "Left; Key pad 4");
  EXPECT_EQ(describe(kGuiKeyConfirm), "Enter; Key pad enter");
  EXPECT_EQ(describe(kGuiKeyCancel), "Escape");
  EXPECT_EQ(describe(kGuiKeySelectPrev), "Tab Shift down Alt up");
  EXPECT_EQ(describe(kGuiKeySelectNext), "Tab Shift up Alt up");
  EXPECT_EQ(describe(kGuiKeyScrollUp), "Mouse wheel up");
  EXPECT_EQ(describe(kGuiKeyScrollDown), "Mouse wheel down");
  EXPECT_EQ(describe(kGuiKeyPrimaryClick), "Left mouse button");
  EXPECT_EQ(describe(kGuiKeySecondaryClick), "Right mouse button");
  for (PlonKey unbound : {kGuiKeyPageRight, kGuiKeyPageLeft, kGuiKeyScrollRight, kGuiKeyScrollLeft})
    EXPECT_EQ(describe(unbound), "");

  // The registry is process-wide, so this setting stays for later tests. This argument pattern
  // leaves the gui keys on the joystick alone, drops their mouse bindings such as scroll up, and
  // leaves the fixed keys like shift alone.
  ConfigureGuiKeys(false, false, true);
  EXPECT_EQ(describe(kGuiKeyUp), "Joystick up");
  EXPECT_EQ(describe(kGuiKeyConfirm), "Joystick button #1");
  // Select previous gets four alternatives, any one of which fires it: joystick up, joystick left
  // and the minus halves of axes #3 and #4.
  EXPECT_EQ(describe(kGuiKeySelectPrev),
            "Joystick up; Joystick left; Joystick axis #3 -; Joystick axis #4 -");
  EXPECT_EQ(describe(kGuiKeySelectNext),
            "Joystick down; Joystick right; Joystick axis #3 +; Joystick axis #4 +");
  EXPECT_EQ(describe(kGuiKeyScrollUp), "");
  EXPECT_EQ(describe(kKeyEitherShift), "Left shift; Right shift");  // fixed keys stay
  // The keyboard bindings are put back before the test ends, and kGuiKeyUp is checked again to
  // confirm it.
  ConfigureGuiKeys(true, true, false);
  EXPECT_EQ(describe(kGuiKeyUp), "Up; Key pad 8");
}

TEST(DerivedKeys, AllocationAppendsAfterTheBasicKeys) {
  // The count is read rather than assumed, because other tests share the registry. A new key takes
  // the next index, and it stays allocated after the test.
  int before = GetNumDerivedKeys();
  PlonKey jump = AllocateDerivedKey("Jump");
  EXPECT_EQ(jump, DerivedKey(before));
  EXPECT_EQ(GetNumDerivedKeys(), before + 1);
  EXPECT_EQ(GetKeyName(jump), "Jump");
  // kGuiKeyConfirm is a derived key of lower index than the new key, which the ordering check
  // allows as a modifier.
  BindDerivedKey(jump, kKeySpace, kGuiKeyConfirm, false);  // a derived modifier of lower index
  ASSERT_EQ(GetDerivedKeyBindings(jump).size(), 1u);
  UnbindDerivedKey(jump);
  EXPECT_TRUE(GetDerivedKeyBindings(jump).empty());
}

// Only keys from kNumFixedDerivedKeys up to the current count can be bound or unbound. That
// excludes the either-shift and either-alt keys and the index one past the end.
TEST(DerivedKeys, BindingPreconditionsAreFatal) {
  const char* kRange = "index >= kNumFixedDerivedKeys && index < GetNumDerivedKeys\\(\\)";
  EXPECT_DEATH(BindDerivedKey(kKeyEitherShift, kKeyTab), kRange);
  EXPECT_DEATH(UnbindDerivedKey(kKeyEitherAlt), kRange);
  EXPECT_DEATH(BindDerivedKey(DerivedKey(GetNumDerivedKeys()), kKeyTab), kRange);
  // A key from any other device is refused before its index is looked at, so even the joystick's
  // AnyJoystickKey(3) dies.
  EXPECT_DEATH(BindDerivedKey(kKeyTab, kKeyTab), "derived_key.device == kDeviceDerived");
  EXPECT_DEATH(UnbindDerivedKey(AnyJoystickKey(3)), "derived_key.device == kDeviceDerived");
  // Each modifier needs exactly one up or down flag; two flags for one modifier dies.
  EXPECT_DEATH(BindDerivedKey(kGuiKeyUp, kKeyTab, {kKeyLeftShift}, {true, false}),
               "modifiers.size\\(\\) == down.size\\(\\)");
  const char* kOrder =
      "modifiers\\[i\\].device != kDeviceDerived \\|\\| modifiers\\[i\\].index < index";
  // A derived modifier must have a lower index than the key it modifies. That rules out kGuiKeyUp
  // modifying itself, and kGuiKeyDown modifying kGuiKeyUp, even after the permitted
  // kKeyEitherShift.
  EXPECT_DEATH(BindDerivedKey(kGuiKeyUp, kKeyTab, kGuiKeyUp, true), kOrder);
  EXPECT_DEATH(BindDerivedKey(kGuiKeyUp, kKeyTab, kKeyEitherShift, true, kGuiKeyDown, false),
               kOrder);
}

TEST(DerivedKeys, InitTwiceFailsItsFirstAllocation) {
  // The registry is already populated, so a second init dies at its first allocation: "Shift" no
  // longer lands on kKeyEitherShift's index.
  EXPECT_DEATH(InitDerivedKeys(), "kKeyEitherShift == AllocateDerivedKey\\(\"Shift\"\\)");
}

}  // namespace
