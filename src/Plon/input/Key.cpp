// Plon/input/Key: key names, characters, scan codes and the derived-key registry.
#include "Plon/input/Key.h"

#include <array>

#include "Plon/foundation/Base.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Names and characters of the keyboard device

struct KeyboardTables {
  // Display names by keyboard index; an index that no loop below names keeps a default-constructed
  // string.
  std::array<std::string, kNumKeyboardKeys> names;
  // Characters by keyboard index, without and with Shift. The {} zero-fills both arrays, so any
  // key no loop sets types 0, which GetAsciiValue returns as "no character".
  std::array<char, kNumKeyboardKeys> unshifted{};
  std::array<char, kNumKeyboardKeys> shifted{};
};

// A key whose character is the same with and without Shift.
void SetChar(KeyboardTables& t, int index, char c) { t.unshifted[index] = t.shifted[index] = c; }

void SetChars(KeyboardTables& t, int index, char unshifted, char shifted) {
  t.unshifted[index] = unshifted;
  t.shifted[index] = shifted;
}

// Each group below writes a run of consecutive indices from its first constant. For example, the
// 13 block names run from Caps lock (150) to Right gui (162). F keys, locks, modifiers, arrows,
// editing and mouse keys get names only, so they type nothing.
KeyboardTables BuildKeyboardTables() {
  KeyboardTables t;
  const struct {
    int index;
    const char* name;
    char c;
  } controls[] = {{8, "Backspace", 8},
                  {9, "Tab", 9},
                  {13, "Enter", 13},
                  {27, "Escape", 27},
                  {32, "Space bar", ' '}};
  // Control keys type their own index as their character, with or without Shift: Enter, index 13,
  // types 13.
  for (const auto& k : controls) {
    t.names[k.index] = k.name;
    SetChar(t, k.index, k.c);
  }
  // Printable keys are named by, and type, their own unshifted character.
  const char* unshifted = "',-./0123456789;=[\\]`";
  const char* shifted = "\"<_>?)!@#$%^&*(:+{|}`";
  // The two strings are read in parallel, so each shifted character must stay at the same position
  // as its unshifted one. KeyboardKey('7') is named "7", types '7', and types '&' with Shift.
  for (int i = 0; unshifted[i]; ++i) {
    int index = (unsigned char)unshifted[i];
    t.names[index] = std::string(1, unshifted[i]);
    SetChars(t, index, unshifted[i], shifted[i]);
  }
  // Letters are named by the upper-case letter and type lower case unshifted, upper case shifted:
  // KeyboardKey('q') is "Q" and types 'q' or 'Q'.
  for (char c = 'a'; c <= 'z'; ++c) {
    t.names[c] = std::string(1, char(c - 'a' + 'A'));
    SetChars(t, c, c, char(c - 'a' + 'A'));
  }
  for (int i = 0; i < 12; ++i) t.names[kKeyF1.index + i] = Format("F%d", i + 1);
  const char* block[] = {"Caps lock", "Num lock", "Scroll lock", "Print screen", "Pause",
                         "Left shift", "Right shift", "Left control", "Right control",
                         "Left alt", "Right alt", "Left gui", "Right gui"};
  for (int i = 0; i < 13; ++i) t.names[kKeyCapsLock.index + i] = block[i];
  const char* arrows[] = {"Right", "Left", "Up", "Down"};
  for (int i = 0; i < 4; ++i) t.names[kKeyRight.index + i] = arrows[i];
  // Key pad keys type the same character with or without Shift. Key pad enter types 13 like Enter,
  // and Key pad = types nothing.
  const char* pad_names[] = {"/", "*", "-", "+", "enter", ".", "="};
  const char pad_chars[] = {'/', '*', '-', '+', 13, '.', 0};
  for (int i = 0; i < 7; ++i) {
    t.names[kKeyPadDivide.index + i] = std::string("Key pad ") + pad_names[i];
    SetChar(t, kKeyPadDivide.index + i, pad_chars[i]);
  }
  // Key pad digits get names only; GetAsciiValue gives them a digit only under Num lock.
  for (int i = 0; i < 10; ++i) t.names[kKeyPad0.index + i] = Format("Key pad %d", i);
  const char* editing[] = {"Delete", "Home", "Insert", "End", "Page up", "Page down"};
  for (int i = 0; i < 6; ++i) t.names[kKeyDelete.index + i] = editing[i];
  const char* mouse[] = {"Mouse up", "Mouse right", "Mouse down", "Mouse left",
                         "Mouse wheel up", "Mouse wheel down",
                         "Left mouse button", "Right mouse button", "Middle mouse button"};
  for (int i = 0; i < 9; ++i) t.names[kKeyMouseUp.index + i] = mouse[i];
  for (int i = 0; i < 5; ++i)
    t.names[kKeyMouseButton4.index + i] = Format("Mouse button #%d", i + 4);
  return t;
}

// Built once, on the first call, then shared by GetKeyName and GetAsciiValue.
const KeyboardTables& Tables() {
  static const KeyboardTables tables = BuildKeyboardTables();
  return tables;
}

// Builds the part of a joystick key's name after the device prefix. Indices 0 .. 3 are tested
// first, so they are named by direction instead of as axes #1 and #2.
std::string JoystickKeySuffix(int index) {
  if (index == kJoystickUp) return "up";
  if (index == kJoystickRight) return "right";
  if (index == kJoystickDown) return "down";
  if (index == kJoystickLeft) return "left";
  // Every non-keyboard device gives the same predicate results, so joystick 0 is used.
  PlonKey key = JoystickKey(0, index);
  // Two keys per axis: index 4 gives "axis #3 +" and index 5 gives "axis #3 -".
  if (key.IsJoystickAxisPos()) return Format("axis #%d +", index / 2 + 1);
  if (key.IsJoystickAxisNeg()) return Format("axis #%d -", index / 2 + 1);
  // Four keys per hat from index 12. For index 17 the hat is (17 - 12) / 4 + 1 = 2, and 17 % 4 ==
  // 1 makes the name "hat #2 right".
  int hat = (index - kJoystickFirstHat) / 4 + 1;
  if (key.IsJoystickHatUp()) return Format("hat #%d up", hat);
  if (key.IsJoystickHatRight()) return Format("hat #%d right", hat);
  if (key.IsJoystickHatDown()) return Format("hat #%d down", hat);
  if (key.IsJoystickHatLeft()) return Format("hat #%d left", hat);
  // Index 28 is "button #1" and index 59 is "button #32".
  if (key.IsJoystickButton()) return Format("button #%d", index - kJoystickFirstButton + 1);
  ASSERT(false);
}

// ---------------------------------------------------------------------------------------------
// Scan codes

std::array<PlonKey, 256> BuildScanCodeTable() {
  std::array<PlonKey, 256> table;
  // Codes that no row or entry below sets stay kAnyKey, which TranslateScanCode then returns for
  // them.
  table.fill(kAnyKey);
  // Maps consecutive codes from first_code to the keyboard keys indexed by each character of keys.
  // row(0x10, "qw...") puts KeyboardKey('q') at 0x10 and KeyboardKey('w') at 0x11.
  auto row = [&table](int first_code, const char* keys) {
    for (int i = 0; keys[i]; ++i) table[first_code + i] = KeyboardKey((unsigned char)keys[i]);
  };
  row(0x02, "1234567890-=");
  row(0x10, "qwertyuiop[]");
  row(0x1E, "asdfghjkl;'`");
  row(0x2B, "\\zxcvbnm,./");
  const struct {
    int code;
    PlonKey key;
  } others[] = {
      {0x01, kKeyEscape}, {0x0E, kKeyBackspace}, {0x0F, kKeyTab}, {0x1C, kKeyEnter},
      {0x1D, kKeyLeftControl}, {0x2A, kKeyLeftShift}, {0x36, kKeyRightShift},
      {0x37, kKeyPadMultiply}, {0x38, kKeyLeftAlt}, {0x39, kKeySpace}, {0x3A, kKeyCapsLock},
      {0x45, kKeyNumLock}, {0x46, kKeyScrollLock},
      {0x47, KeyboardKey(kKeyPad0.index + 7)}, {0x48, KeyboardKey(kKeyPad0.index + 8)},
      {0x49, KeyboardKey(kKeyPad0.index + 9)}, {0x4A, kKeyPadMinus},
      {0x4B, KeyboardKey(kKeyPad0.index + 4)}, {0x4C, KeyboardKey(kKeyPad0.index + 5)},
      {0x4D, KeyboardKey(kKeyPad0.index + 6)}, {0x4E, kKeyPadPlus},
      {0x4F, KeyboardKey(kKeyPad0.index + 1)}, {0x50, KeyboardKey(kKeyPad0.index + 2)},
      {0x51, KeyboardKey(kKeyPad0.index + 3)}, {0x52, kKeyPad0}, {0x53, kKeyPadPeriod},
      {0x57, KeyboardKey(kKeyF1.index + 10)}, {0x58, kKeyF12}, {0x9C, kKeyPadEnter},
      {0x9D, kKeyRightControl}, {0xB5, kKeyPadDivide}, {0xB7, kKeyPrintScreen},
      {0xB8, kKeyRightAlt}, {0xC5, kKeyPause}, {0xC7, kKeyHome}, {0xC8, kKeyUp},
      {0xC9, kKeyPageUp}, {0xCB, kKeyLeft}, {0xCD, kKeyRight}, {0xCF, kKeyEnd},
      {0xD0, kKeyDown}, {0xD1, kKeyPageDown}, {0xD2, kKeyInsert}, {0xD3, kKeyDelete},
  };
  for (const auto& o : others) table[o.code] = o.key;
  // F1 .. F10 take ten consecutive codes from 0x3B; F11 and F12 come from the entries above.
  for (int i = 0; i < 10; ++i) table[0x3B + i] = KeyboardKey(kKeyF1.index + i);
  return table;
}

// ---------------------------------------------------------------------------------------------
// Derived-key registry

struct DerivedKeyRegistry {
  // Parallel vectors indexed by derived-key index. Only AllocateDerivedKey appends to them, one
  // entry to each, so names[i] and bindings[i] describe the same DerivedKey(i).
  std::vector<std::string> names;
  std::vector<std::vector<DerivedKeyBinding>> bindings;
};

DerivedKeyRegistry& Registry() {
  static DerivedKeyRegistry* registry = new DerivedKeyRegistry;  // lives for the whole process
  return *registry;
}

// Refuses anything but an allocated derived key past the three fixed ones, so binding or unbinding
// "Shift", "Control" or "Alt" (indices 0 .. 2) is fatal.
void AssertBindable(const PlonKey& derived_key) {
  ASSERT(derived_key.device == kDeviceDerived);
  int index = derived_key.index;
  ASSERT(index >= kNumFixedDerivedKeys && index < GetNumDerivedKeys());
}

}  // namespace

bool MatchesKey(const PlonKey& pattern, const PlonKey& key) {
  // With kAnyKey as the pattern, modifiers, analog keys and both kinds of computed key are turned
  // away. KeyboardKey('a') matches; kKeyLeftShift, kKeyMouseUp and any AnyJoystickKey do not.
  if (pattern == kAnyKey) return !key.IsModifierKey() && !key.IsAnalogKey() && !key.IsDerivedKey();
  return pattern == key;
}

std::string GetKeyName(const PlonKey& key) {
  if (key.device == kDeviceKeyboard) {
    ASSERT(key.index >= 0 && key.index < kNumKeyboardKeys);
    return Tables().names[key.index];
  }
  if (key.device == kDeviceDerived) {
    ASSERT(key.index >= 0 && key.index < GetNumDerivedKeys());
    return Registry().names[key.index];
  }
  // Any-joystick keys get no number, and joystick numbers in names count from 1:
  // AnyJoystickKey(kJoystickUp) is "Joystick up", while device 1 gives the prefix "Joystick #2 ".
  std::string prefix =
      key.device == kDeviceAnyJoystick ? "Joystick " : Format("Joystick #%d ", key.device + 1);
  return prefix + JoystickKeySuffix(key.index);
}

char GetAsciiValue(const PlonKey& key, const ModifierState& modifiers) {
  // kNoKey and kAnyKey have negative indices; mouse keys type nothing.
  if (!key.IsKeyboardKey() || key.index < 0 || key.index >= kKeyMouseUp.index) return 0;
  // Control or Alt suppresses every character, even on keys that Shift leaves unchanged.
  if (modifiers.alt || modifiers.control) return 0;
  int pad_digit = key.index - kKeyPad0.index;
  // With Num lock, a key pad digit types its digit whatever Shift says. Without it, the table
  // lookup below finds 0.
  if (pad_digit >= 0 && pad_digit <= 9 && modifiers.num_lock) return char('0' + pad_digit);
  bool shifted = modifiers.shift;
  // Caps lock inverts Shift for letters only. Shift with Caps lock on 'a' types 'a'; Caps lock
  // alone on ';' still types ';'.
  if (key.index >= 'a' && key.index <= 'z' && modifiers.caps_lock) shifted = !shifted;
  return shifted ? Tables().shifted[key.index] : Tables().unshifted[key.index];
}

PlonKey TranslateScanCode(int code) {
  static const std::array<PlonKey, 256> table = BuildScanCodeTable();
  // Negative codes and 255 skip the table and give kAnyKey.
  if (code < 0 || code > 254) return kAnyKey;
  return table[code];
}

// Names are not checked for duplicates: each call adds a new key, so the same name allocated twice
// gives two keys with separate bindings. The index returned is the count before the call, so the
// first allocation returns DerivedKey(0).
PlonKey AllocateDerivedKey(const std::string& name) {
  DerivedKeyRegistry& r = Registry();
  r.names.push_back(name);
  r.bindings.emplace_back();
  return DerivedKey(int(r.names.size()) - 1);
}

int GetNumDerivedKeys() { return int(Registry().names.size()); }

// Unlike the binding calls, fixed keys are accepted here.
const std::vector<DerivedKeyBinding>& GetDerivedKeyBindings(const PlonKey& derived_key) {
  ASSERT(derived_key.device == kDeviceDerived && derived_key.index >= 0 &&
         derived_key.index < GetNumDerivedKeys());
  return Registry().bindings[derived_key.index];
}

const std::vector<std::vector<DerivedKeyBinding>>& GetAllDerivedKeyBindings() {
  return Registry().bindings;
}

void BindDerivedKey(const PlonKey& derived_key, const PlonKey& key,
                    const std::vector<PlonKey>& modifiers, const std::vector<bool>& down) {
  AssertBindable(derived_key);
  int index = derived_key.index;
  ASSERT(modifiers.size() == down.size());
  // Only derived modifiers are checked against the key's index; keyboard and joystick modifiers
  // pass. Binding kGuiKeySelectPrev (20) with kKeyEitherShift (0) passes because 0 < 20.
  for (size_t i = 0; i < modifiers.size(); ++i)
    ASSERT(modifiers[i].device != kDeviceDerived || modifiers[i].index < index);
  // Bindings accumulate; an identical binding added twice is stored twice.
  Registry().bindings[index].push_back({key, modifiers, down});
}

void BindDerivedKey(const PlonKey& derived_key, const PlonKey& key) {
  BindDerivedKey(derived_key, key, std::vector<PlonKey>(), std::vector<bool>());
}

void BindDerivedKey(const PlonKey& derived_key, const PlonKey& key, const PlonKey& modifier,
                    bool down) {
  BindDerivedKey(derived_key, key, std::vector<PlonKey>{modifier}, std::vector<bool>{down});
}

void BindDerivedKey(const PlonKey& derived_key, const PlonKey& key, const PlonKey& modifier1,
                    bool down1, const PlonKey& modifier2, bool down2) {
  BindDerivedKey(derived_key, key, std::vector<PlonKey>{modifier1, modifier2},
                 std::vector<bool>{down1, down2});
}

// The key stays allocated and keeps its name; only its bindings go.
void UnbindDerivedKey(const PlonKey& derived_key) {
  AssertBindable(derived_key);
  Registry().bindings[derived_key.index].clear();
}

// Clearing indices 3 .. 20 first makes each call replace the previous configuration instead of
// adding to it; "Shift", "Control" and "Alt" are untouched. No group gives a default to the page
// right, page left, scroll right or scroll left keys.
void ConfigureGuiKeys(bool keyboard, bool mouse, bool joystick) {
  for (int i = kGuiKeyPageUp.index; i <= kGuiKeySelectPrev.index; ++i)
    UnbindDerivedKey(DerivedKey(i));
  if (keyboard) {
    const struct {
      PlonKey derived, key;
    } plain[] = {
        {kGuiKeyPageUp, kKeyPageUp}, {kGuiKeyPageUp, KeyboardKey(kKeyPad0.index + 9)},
        {kGuiKeyPageDown, kKeyPageDown}, {kGuiKeyPageDown, KeyboardKey(kKeyPad0.index + 3)},
        {kGuiKeyUp, kKeyUp}, {kGuiKeyUp, KeyboardKey(kKeyPad0.index + 8)},
        {kGuiKeyRight, kKeyRight}, {kGuiKeyRight, KeyboardKey(kKeyPad0.index + 6)},
        {kGuiKeyDown, kKeyDown}, {kGuiKeyDown, KeyboardKey(kKeyPad0.index + 2)},
        {kGuiKeyLeft, kKeyLeft}, {kGuiKeyLeft, KeyboardKey(kKeyPad0.index + 4)},
        {kGuiKeyConfirm, kKeyEnter}, {kGuiKeyConfirm, kKeyPadEnter},
        {kGuiKeyCancel, kKeyEscape},
    };
    // A derived key with several bindings can be held by any one of them: Gui up follows both the
    // Up arrow and key pad 8.
    for (const auto& b : plain) BindDerivedKey(b.derived, b.key);
    // Tab with Shift down gives Gui select prev, and Tab with Shift up gives Gui select next. Both
    // need Alt up, so Alt with Tab triggers neither.
    BindDerivedKey(kGuiKeySelectPrev, kKeyTab, kKeyEitherShift, true, kKeyEitherAlt, false);
    BindDerivedKey(kGuiKeySelectNext, kKeyTab, kKeyEitherShift, false, kKeyEitherAlt, false);
  }
  if (mouse) {
    BindDerivedKey(kGuiKeyScrollUp, kKeyMouseWheelUp);
    BindDerivedKey(kGuiKeyScrollDown, kKeyMouseWheelDown);
    BindDerivedKey(kGuiKeyPrimaryClick, kKeyLeftMouseButton);
    BindDerivedKey(kGuiKeySecondaryClick, kKeyRightMouseButton);
  }
  if (joystick) {
    BindDerivedKey(kGuiKeyUp, AnyJoystickKey(kJoystickUp));
    BindDerivedKey(kGuiKeyRight, AnyJoystickKey(kJoystickRight));
    BindDerivedKey(kGuiKeyDown, AnyJoystickKey(kJoystickDown));
    BindDerivedKey(kGuiKeyLeft, AnyJoystickKey(kJoystickLeft));
    BindDerivedKey(kGuiKeyConfirm, AnyJoystickKey(kJoystickFirstButton));
    // Joystick up and left also select the previous item, and down and right select the next. One
    // joystick direction therefore presses, for example, Gui up and Gui select prev together.
    for (int index : {kJoystickUp, kJoystickLeft, 5, 7})
      BindDerivedKey(kGuiKeySelectPrev, AnyJoystickKey(index));
    for (int index : {kJoystickDown, kJoystickRight, 4, 6})
      BindDerivedKey(kGuiKeySelectNext, AnyJoystickKey(index));
  }
}

// Must run while the registry is empty. Each ASSERT checks that the next allocation lands on the
// index its constant assumes, so a second call fails at the first one.
void InitDerivedKeys() {
  ASSERT(kKeyEitherShift == AllocateDerivedKey("Shift"));
  ASSERT(kKeyEitherControl == AllocateDerivedKey("Control"));
  ASSERT(kKeyEitherAlt == AllocateDerivedKey("Alt"));
  ASSERT(kGuiKeyPageUp == AllocateDerivedKey("Gui page up"));
  ASSERT(kGuiKeyPageRight == AllocateDerivedKey("Gui page right"));
  ASSERT(kGuiKeyPageDown == AllocateDerivedKey("Gui page down"));
  ASSERT(kGuiKeyPageLeft == AllocateDerivedKey("Gui page left"));
  ASSERT(kGuiKeyScrollUp == AllocateDerivedKey("Gui scroll up"));
  ASSERT(kGuiKeyScrollRight == AllocateDerivedKey("Gui scroll right"));
  ASSERT(kGuiKeyScrollDown == AllocateDerivedKey("Gui scroll down"));
  ASSERT(kGuiKeyScrollLeft == AllocateDerivedKey("Gui scroll left"));
  ASSERT(kGuiKeyUp == AllocateDerivedKey("Gui up"));
  ASSERT(kGuiKeyRight == AllocateDerivedKey("Gui right"));
  ASSERT(kGuiKeyDown == AllocateDerivedKey("Gui down"));
  ASSERT(kGuiKeyLeft == AllocateDerivedKey("Gui left"));
  ASSERT(kGuiKeyConfirm == AllocateDerivedKey("Gui confirm"));
  ASSERT(kGuiKeyCancel == AllocateDerivedKey("Gui cancel"));
  ASSERT(kGuiKeyPrimaryClick == AllocateDerivedKey("Gui primary click"));
  ASSERT(kGuiKeySecondaryClick == AllocateDerivedKey("Gui secondary click"));
  ASSERT(kGuiKeySelectNext == AllocateDerivedKey("Gui select next"));
  ASSERT(kGuiKeySelectPrev == AllocateDerivedKey("Gui select prev"));
  // Ties the allocation count to kNumBasicDerivedKeys, so adding a basic key means updating that
  // constant as well.
  ASSERT(kGuiKeySelectPrev.index == kNumBasicDerivedKeys - 1);
  // The fixed keys are bound here directly: the public binding calls refuse them.
  std::vector<std::vector<DerivedKeyBinding>>& bindings = Registry().bindings;
  // Each fixed key gets two bindings without modifiers, so "Shift" is down while either shift key
  // is.
  const PlonKey fixed[][2] = {{kKeyLeftShift, kKeyRightShift}, {kKeyLeftControl, kKeyRightControl},
                              {kKeyLeftAlt, kKeyRightAlt}};
  for (int i = 0; i < kNumFixedDerivedKeys; ++i)
    for (const PlonKey& key : fixed[i]) bindings[i].push_back({key, {}, {}});
  // Starts with keyboard and mouse defaults only; joystick bindings come only from a later
  // ConfigureGuiKeys call with joystick set.
  ConfigureGuiKeys(true, true, false);
}
