// Plon/input/Key: what a key is. Every input the game reacts to (keyboard keys, mouse buttons,
// mouse motion and wheel, joystick axes, hats and buttons, and named combinations of these) is a
// `PlonKey`: an index on a device. This file fixes the devices' index layouts, the key names,
// the characters keys type, the classification predicates, the scan-code translation and the
// process-wide registry of derived keys ("Shift", "Gui confirm", ...) with their bindings.
// The state of keys over time lives in Plon/Input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Device values of a key.
constexpr int kDeviceDerived = -3;      // indices 0 .. GetNumDerivedKeys() - 1
constexpr int kDeviceAnyJoystick = -2;  // the same index on any joystick
constexpr int kDeviceKeyboard = -1;     // keyboard and mouse
// 0, 1, ...: the joystick of that number.

constexpr int kNumKeyboardKeys = 314;
constexpr int kNumJoystickKeys = 60;
constexpr int kNumFixedDerivedKeys = 3;
constexpr int kNumBasicDerivedKeys = 21;

struct PlonKey {
  int16_t index;
  int16_t device;

  // kNoKey.
  constexpr PlonKey() : index(-2), device(kDeviceKeyboard) {}
  constexpr PlonKey(int index_, int device_) : index(int16_t(index_)), device(int16_t(device_)) {}

  constexpr bool operator==(const PlonKey& o) const {
    return index == o.index && device == o.device;
  }
  constexpr bool operator!=(const PlonKey& o) const { return !(*this == o); }
  constexpr bool operator<(const PlonKey& o) const {
    return index != o.index ? index < o.index : device < o.device;
  }

  // Derived and any-joystick keys: both are computed from other keys.
  constexpr bool IsDerivedKey() const {
    return device == kDeviceDerived || device == kDeviceAnyJoystick;
  }
  constexpr bool IsKeyboardKey() const { return device == kDeviceKeyboard; }
  constexpr bool IsJoystickKey() const { return device != kDeviceKeyboard; }
  constexpr bool IsJoystickAxis() const { return IsJoystickKey() && index >= 0 && index <= 11; }
  constexpr bool IsJoystickAxisPos() const { return IsJoystickAxis() && index % 2 == 0; }
  constexpr bool IsJoystickAxisNeg() const { return IsJoystickAxis() && index % 2 == 1; }
  constexpr bool IsJoystickHat() const { return IsJoystickKey() && index >= 12 && index <= 27; }
  constexpr bool IsJoystickHatUp() const { return IsJoystickHat() && index % 4 == 0; }
  constexpr bool IsJoystickHatRight() const { return IsJoystickHat() && index % 4 == 1; }
  constexpr bool IsJoystickHatDown() const { return IsJoystickHat() && index % 4 == 2; }
  constexpr bool IsJoystickHatLeft() const { return IsJoystickHat() && index % 4 == 3; }
  constexpr bool IsJoystickButton() const { return IsJoystickKey() && index >= 28 && index <= 59; }
  constexpr bool IsMouseMotion() const { return IsKeyboardKey() && index >= 300 && index <= 303; }
  constexpr bool IsAnalogKey() const {
    return IsMouseMotion() || IsJoystickAxis() || IsJoystickHat();
  }
  // Left or right shift, control or alt, or the derived "Shift", "Control" or "Alt".
  constexpr bool IsModifierKey() const {
    return (IsKeyboardKey() && index >= 155 && index <= 160) ||
           (device == kDeviceDerived && index >= 0 && index < kNumFixedDerivedKeys);
  }
};

constexpr PlonKey KeyboardKey(int index) { return PlonKey(index, kDeviceKeyboard); }
constexpr PlonKey AnyJoystickKey(int index) { return PlonKey(index, kDeviceAnyJoystick); }
constexpr PlonKey JoystickKey(int joystick, int index) { return PlonKey(index, joystick); }
constexpr PlonKey DerivedKey(int index) { return PlonKey(index, kDeviceDerived); }

// Events that carry only mouse motion or a state snapshot, and the answer when there is no key.
constexpr PlonKey kNoKey(-2, kDeviceKeyboard);
// Matches any plain key (see MatchesKey); also marks an unmapped scan code.
constexpr PlonKey kAnyKey(-1, kDeviceKeyboard);

// Keyboard keys. Letters use their lower-case ASCII code and printable keys their unshifted
// ASCII code as index: KeyboardKey('a'), KeyboardKey('7'), KeyboardKey(';').
constexpr PlonKey kKeyBackspace = KeyboardKey(8);
constexpr PlonKey kKeyTab = KeyboardKey(9);
constexpr PlonKey kKeyEnter = KeyboardKey(13);
constexpr PlonKey kKeyEscape = KeyboardKey(27);
constexpr PlonKey kKeySpace = KeyboardKey(32);
constexpr PlonKey kKeyF1 = KeyboardKey(129);  // F1 .. F12 are 129 .. 140
constexpr PlonKey kKeyF12 = KeyboardKey(140);
constexpr PlonKey kKeyCapsLock = KeyboardKey(150);
constexpr PlonKey kKeyNumLock = KeyboardKey(151);
constexpr PlonKey kKeyScrollLock = KeyboardKey(152);
constexpr PlonKey kKeyPrintScreen = KeyboardKey(153);
constexpr PlonKey kKeyPause = KeyboardKey(154);
constexpr PlonKey kKeyLeftShift = KeyboardKey(155);
constexpr PlonKey kKeyRightShift = KeyboardKey(156);
constexpr PlonKey kKeyLeftControl = KeyboardKey(157);
constexpr PlonKey kKeyRightControl = KeyboardKey(158);
constexpr PlonKey kKeyLeftAlt = KeyboardKey(159);
constexpr PlonKey kKeyRightAlt = KeyboardKey(160);
constexpr PlonKey kKeyLeftGui = KeyboardKey(161);
constexpr PlonKey kKeyRightGui = KeyboardKey(162);
constexpr PlonKey kKeyRight = KeyboardKey(166);
constexpr PlonKey kKeyLeft = KeyboardKey(167);
constexpr PlonKey kKeyUp = KeyboardKey(168);
constexpr PlonKey kKeyDown = KeyboardKey(169);
constexpr PlonKey kKeyPadDivide = KeyboardKey(170);
constexpr PlonKey kKeyPadMultiply = KeyboardKey(171);
constexpr PlonKey kKeyPadMinus = KeyboardKey(172);
constexpr PlonKey kKeyPadPlus = KeyboardKey(173);
constexpr PlonKey kKeyPadEnter = KeyboardKey(174);
constexpr PlonKey kKeyPadPeriod = KeyboardKey(175);
constexpr PlonKey kKeyPadEquals = KeyboardKey(176);
constexpr PlonKey kKeyPad0 = KeyboardKey(177);  // Key pad 0 .. 9 are 177 .. 186
constexpr PlonKey kKeyPad9 = KeyboardKey(186);
constexpr PlonKey kKeyDelete = KeyboardKey(190);
constexpr PlonKey kKeyHome = KeyboardKey(191);
constexpr PlonKey kKeyInsert = KeyboardKey(192);
constexpr PlonKey kKeyEnd = KeyboardKey(193);
constexpr PlonKey kKeyPageUp = KeyboardKey(194);
constexpr PlonKey kKeyPageDown = KeyboardKey(195);
constexpr PlonKey kKeyMouseUp = KeyboardKey(300);
constexpr PlonKey kKeyMouseRight = KeyboardKey(301);
constexpr PlonKey kKeyMouseDown = KeyboardKey(302);
constexpr PlonKey kKeyMouseLeft = KeyboardKey(303);
constexpr PlonKey kKeyMouseWheelUp = KeyboardKey(304);
constexpr PlonKey kKeyMouseWheelDown = KeyboardKey(305);
constexpr PlonKey kKeyLeftMouseButton = KeyboardKey(306);
constexpr PlonKey kKeyRightMouseButton = KeyboardKey(307);
constexpr PlonKey kKeyMiddleMouseButton = KeyboardKey(308);
constexpr PlonKey kKeyMouseButton4 = KeyboardKey(309);  // buttons #4 .. #8 are 309 .. 313

// Joystick key indices, the same on every joystick and for kDeviceAnyJoystick.
constexpr int kJoystickRight = 0;
constexpr int kJoystickLeft = 1;
constexpr int kJoystickUp = 2;
constexpr int kJoystickDown = 3;
constexpr int kJoystickFirstHat = 12;     // four keys per hat: up, right, down, left
constexpr int kJoystickFirstButton = 28;  // buttons 1 .. 32

// The basic derived keys, allocated in this order by InitDerivedKeys; the first three are fixed.
constexpr PlonKey kKeyEitherShift = DerivedKey(0);
constexpr PlonKey kKeyEitherControl = DerivedKey(1);
constexpr PlonKey kKeyEitherAlt = DerivedKey(2);
constexpr PlonKey kGuiKeyPageUp = DerivedKey(3);
constexpr PlonKey kGuiKeyPageRight = DerivedKey(4);
constexpr PlonKey kGuiKeyPageDown = DerivedKey(5);
constexpr PlonKey kGuiKeyPageLeft = DerivedKey(6);
constexpr PlonKey kGuiKeyScrollUp = DerivedKey(7);
constexpr PlonKey kGuiKeyScrollRight = DerivedKey(8);
constexpr PlonKey kGuiKeyScrollDown = DerivedKey(9);
constexpr PlonKey kGuiKeyScrollLeft = DerivedKey(10);
constexpr PlonKey kGuiKeyUp = DerivedKey(11);
constexpr PlonKey kGuiKeyRight = DerivedKey(12);
constexpr PlonKey kGuiKeyDown = DerivedKey(13);
constexpr PlonKey kGuiKeyLeft = DerivedKey(14);
constexpr PlonKey kGuiKeyConfirm = DerivedKey(15);
constexpr PlonKey kGuiKeyCancel = DerivedKey(16);
constexpr PlonKey kGuiKeyPrimaryClick = DerivedKey(17);
constexpr PlonKey kGuiKeySecondaryClick = DerivedKey(18);
constexpr PlonKey kGuiKeySelectNext = DerivedKey(19);
constexpr PlonKey kGuiKeySelectPrev = DerivedKey(20);

// With kAnyKey as pattern: true for any key that is not a modifier, analog or derived (what a
// "press any key" prompt accepts). Otherwise: the two keys are equal.
bool MatchesKey(const PlonKey& pattern, const PlonKey& key);

// The key's display name: "A", "Left shift", "Gui confirm", "Joystick #2 button #1", ...
// Undefined for a keyboard index without a name; a joystick index outside 0-59 is fatal.
std::string GetKeyName(const PlonKey& key);

// What is held down and locked when a key types a character.
struct ModifierState {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool num_lock = false;
  bool caps_lock = false;
};

// The character a keyboard key types under the given modifiers and locks, or 0.
// (Input::GetAsciiValue supplies the input system's current modifier and lock state.)
char GetAsciiValue(const PlonKey& key, const ModifierState& modifiers);

// The keyboard key of a DirectInput keyboard scan code (DIK_*), or kAnyKey for codes above
// 254 and codes that have no key.
PlonKey TranslateScanCode(int code);

// ---------------------------------------------------------------------------------------------
// Derived keys

// One way of holding a derived key down: the main key down with every modifier's down state
// equal to its entry in `down`.
struct DerivedKeyBinding {
  PlonKey key;
  std::vector<PlonKey> modifiers;
  std::vector<bool> down;
};

// Appends a derived key with this name and no binding.
PlonKey AllocateDerivedKey(const std::string& name);
int GetNumDerivedKeys();
const std::vector<DerivedKeyBinding>& GetDerivedKeyBindings(const PlonKey& derived_key);
// Every derived key's bindings, by index: for evaluating them all at once.
const std::vector<std::vector<DerivedKeyBinding>>& GetAllDerivedKeyBindings();

// Adds a binding. The fixed keys ("Shift", "Control", "Alt") cannot be rebound, and a derived
// modifier must have a lower index than the key it modifies, so derived keys can be evaluated
// in index order.
void BindDerivedKey(const PlonKey& derived_key, const PlonKey& key,
                    const std::vector<PlonKey>& modifiers, const std::vector<bool>& down);
void BindDerivedKey(const PlonKey& derived_key, const PlonKey& key);
void BindDerivedKey(const PlonKey& derived_key, const PlonKey& key, const PlonKey& modifier,
                    bool down);
void BindDerivedKey(const PlonKey& derived_key, const PlonKey& key, const PlonKey& modifier1,
                    bool down1, const PlonKey& modifier2, bool down2);
// Removes every binding of a derived key that is not fixed.
void UnbindDerivedKey(const PlonKey& derived_key);

// Unbinds the GUI keys (derived keys 3 to 20) and binds the defaults of the enabled groups.
void ConfigureGuiKeys(bool keyboard, bool mouse, bool joystick);

// Allocates and binds the 21 basic derived keys; run once at start-up, before any window.
void InitDerivedKeys();
