// Plon/platform/sdl/SdlScancodes: SDL scan codes name physical key positions (USB usage codes), as
// the keyboard scan codes the key layout was made for do; every key of a PC keyboard that has an
// index gets one.
#include "Plon/platform/sdl/SdlScancodes.h"

#include <SDL.h>

#include <array>

namespace {

// Builds the lookup from SDL scan code to key. Every code not set here stays kAnyKey, which the
// event pump drops.
std::array<PlonKey, SDL_NUM_SCANCODES> BuildTable() {
  std::array<PlonKey, SDL_NUM_SCANCODES> table;
  table.fill(kAnyKey);
  // SDL's letter codes run A to Z without gaps, so, for example, SDL_SCANCODE_A + 2 gives
  // KeyboardKey('c').
  for (int i = 0; i < 26; ++i) table[SDL_SCANCODE_A + i] = KeyboardKey('a' + i);
  const char* digits = "1234567890";  // SDL orders the digit row as it lies, 1 to 0
  // The last step, SDL_SCANCODE_1 + 9, is the 0 key, which takes the string's last character, '0'.
  for (int i = 0; i < 10; ++i) table[SDL_SCANCODE_1 + i] = KeyboardKey(digits[i]);
  // The twelve function keys are filled as one run: F5 is SDL_SCANCODE_F1 + 4 and gets
  // kKeyF1.index + 4.
  for (int i = 0; i < 12; ++i) table[SDL_SCANCODE_F1 + i] = KeyboardKey(kKeyF1.index + i);
  // Keypad 1 to 9 follow SDL_SCANCODE_KP_1 in order. Keypad 1 gets kKeyPad0.index + 1, and keypad
  // 9 gets kKeyPad0.index + 9. Keypad 0 is set from the list below.
  for (int i = 0; i < 9; ++i) table[SDL_SCANCODE_KP_1 + i] = KeyboardKey(kKeyPad0.index + 1 + i);
  // These are codes that lie in no run, paired one by one.
  const struct {
    SDL_Scancode code;
    PlonKey key;
  } others[] = {
      {SDL_SCANCODE_RETURN, kKeyEnter}, {SDL_SCANCODE_ESCAPE, kKeyEscape},
      {SDL_SCANCODE_BACKSPACE, kKeyBackspace}, {SDL_SCANCODE_TAB, kKeyTab},
      {SDL_SCANCODE_SPACE, kKeySpace}, {SDL_SCANCODE_MINUS, KeyboardKey('-')},
      {SDL_SCANCODE_EQUALS, KeyboardKey('=')}, {SDL_SCANCODE_LEFTBRACKET, KeyboardKey('[')},
      {SDL_SCANCODE_RIGHTBRACKET, KeyboardKey(']')}, {SDL_SCANCODE_BACKSLASH, KeyboardKey('\\')},
      // The key beside Enter on international keyboards sends the US backslash's scan code.
      {SDL_SCANCODE_NONUSHASH, KeyboardKey('\\')},
      {SDL_SCANCODE_SEMICOLON, KeyboardKey(';')}, {SDL_SCANCODE_APOSTROPHE, KeyboardKey('\'')},
      {SDL_SCANCODE_GRAVE, KeyboardKey('`')}, {SDL_SCANCODE_COMMA, KeyboardKey(',')},
      {SDL_SCANCODE_PERIOD, KeyboardKey('.')}, {SDL_SCANCODE_SLASH, KeyboardKey('/')},
      {SDL_SCANCODE_CAPSLOCK, kKeyCapsLock}, {SDL_SCANCODE_PRINTSCREEN, kKeyPrintScreen},
      {SDL_SCANCODE_SCROLLLOCK, kKeyScrollLock}, {SDL_SCANCODE_PAUSE, kKeyPause},
      {SDL_SCANCODE_INSERT, kKeyInsert}, {SDL_SCANCODE_HOME, kKeyHome},
      {SDL_SCANCODE_PAGEUP, kKeyPageUp}, {SDL_SCANCODE_DELETE, kKeyDelete},
      {SDL_SCANCODE_END, kKeyEnd}, {SDL_SCANCODE_PAGEDOWN, kKeyPageDown},
      {SDL_SCANCODE_RIGHT, kKeyRight}, {SDL_SCANCODE_LEFT, kKeyLeft}, {SDL_SCANCODE_DOWN, kKeyDown},
      {SDL_SCANCODE_UP, kKeyUp}, {SDL_SCANCODE_NUMLOCKCLEAR, kKeyNumLock},
      {SDL_SCANCODE_KP_DIVIDE, kKeyPadDivide}, {SDL_SCANCODE_KP_MULTIPLY, kKeyPadMultiply},
      {SDL_SCANCODE_KP_MINUS, kKeyPadMinus}, {SDL_SCANCODE_KP_PLUS, kKeyPadPlus},
      {SDL_SCANCODE_KP_ENTER, kKeyPadEnter}, {SDL_SCANCODE_KP_0, kKeyPad0},
      {SDL_SCANCODE_KP_PERIOD, kKeyPadPeriod}, {SDL_SCANCODE_KP_EQUALS, kKeyPadEquals},
      {SDL_SCANCODE_LCTRL, kKeyLeftControl}, {SDL_SCANCODE_LSHIFT, kKeyLeftShift},
      {SDL_SCANCODE_LALT, kKeyLeftAlt}, {SDL_SCANCODE_LGUI, kKeyLeftGui},
      {SDL_SCANCODE_RCTRL, kKeyRightControl}, {SDL_SCANCODE_RSHIFT, kKeyRightShift},
      {SDL_SCANCODE_RALT, kKeyRightAlt}, {SDL_SCANCODE_RGUI, kKeyRightGui},
  };
  // The pairs are written after the runs. Both backslash codes land on the same key.
  for (const auto& o : others) table[o.code] = o.key;
  return table;
}

}  // namespace

// The table is built once, on the first call, and shared by every later call.
PlonKey TranslateSdlScancode(int scancode) {
  static const std::array<PlonKey, SDL_NUM_SCANCODES> table = BuildTable();
  // Codes outside the table, whether negative or too large, give kAnyKey instead of a read out of
  // bounds.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return kAnyKey;
  return table[scancode];
}

PlonKey TranslateSdlMouseButton(int button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return kKeyLeftMouseButton;
    case SDL_BUTTON_RIGHT: return kKeyRightMouseButton;
    case SDL_BUTTON_MIDDLE: return kKeyMiddleMouseButton;
    // Any button with no case of its own falls through to the range check below.
    default:
      // SDL_BUTTON_X1 and on are the mouse's buttons #4 to #8.
      if (button >= SDL_BUTTON_X1 && button < SDL_BUTTON_X1 + 5)
        return KeyboardKey(kKeyMouseButton4.index + button - SDL_BUTTON_X1);
      // Button 0, and any button from SDL_BUTTON_X1 + 5 on, has no key.
      return kAnyKey;
  }
}
