// vesk/script/script_keys: the two key-name tables of the scripts.
#include "vesk/script/script_keys.h"

#include <string>

#include "vesk/base/util.h"
#include "vesk/script/script_errors.h"

namespace {

// The name's length is known at compile time, so a lookup compares lengths before bytes.
struct NamedKey {
  std::string_view name;  // of a literal: null-terminated
  PlonKey key;
};

// Names the engine functions accept; the first match wins.
constexpr NamedKey kQueryNames[] = {
    {"arrow_left", kKeyLeft},
    {"arrow_right", kKeyRight},
    {"arrow_up", kKeyUp},
    {"arrow_down", kKeyDown},
    {"enter", kKeyEnter},
    {"mouse_left", kKeyLeftMouseButton},
    {"mouse_right", kKeyRightMouseButton},
    {"mouse_middle", kKeyMiddleMouseButton},
    {"mouse_wheel_up", kKeyMouseWheelUp},
    {"mouse_wheel_down", kKeyMouseWheelDown},
    {"shift", kKeyLeftShift},
    {"shift_left", kKeyLeftShift},
    {"shift_right", kKeyRightShift},
    {"ctrl", kKeyLeftControl},
    {"printscreen", kKeyPrintScreen},
    {"escape", kKeyEscape},
};

// Names of the keys that have one in key events, besides letters, digits and '`'.
constexpr NamedKey kEventNames[] = {
    {"mouse_left", kKeyLeftMouseButton},
    {"mouse_right", kKeyRightMouseButton},
    {"mouse_middle", kKeyMiddleMouseButton},
    {"mouse_wheel_up", kKeyMouseWheelUp},
    {"mouse_wheel_down", kKeyMouseWheelDown},
    {"arrow_left", kKeyLeft},
    {"arrow_right", kKeyRight},
    {"arrow_up", kKeyUp},
    {"arrow_down", kKeyDown},
    {"f2", KeyboardKey(kKeyF1.index + 1)},
    {"delete", kKeyDelete},
    {"printscreen", kKeyPrintScreen},
    {"enter", kKeyEnter},
    {"escape", kKeyEscape},
};

// One-character names: "a" .. "z", "0" .. "9" and "`", each its own keyboard key.
struct CharacterNames {
  char text[128][2] = {};
  CharacterNames() {
    for (int c = 0; c < 128; ++c)
      if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '`') text[c][0] = char(c);
  }
};

// For a game's developer: a name longer than one character that is no key name (see
// KeyFromScriptName) is a mistake, which reads its first character or nothing.
void WarnUnknownKeyName(std::string_view id) {
  const std::string name(id);
  if (!FirstTimeThisState("key name " + name)) return;
  const std::string meaning = static_cast<unsigned char>(id[0]) < 128
                                  ? "it means the key that types \"" + name.substr(0, 1) + "\""
                                  : "it names no key";
  LOG("%s\"%s\" is not a key name; %s (docs/scripting.md, Keys and the mouse, lists the names)",
      RunningScriptCallSite().where.c_str(), name.c_str(), meaning.c_str());
}

}  // namespace

PlonKey KeyFromScriptName(std::string_view id) {
  if (id.empty() && FailRunningScriptCall("a key name is never empty")) return kNoKey;
  if (id.empty()) LogRunningScriptCallSite();
  CHECK(id.size() > 0);
  for (const NamedKey& named : kQueryNames)
    if (id == named.name) return named.key;
  if (id.size() > 1 && gDeveloperWarnings) WarnUnknownKeyName(id);
  const unsigned char code = static_cast<unsigned char>(id[0]);
  if (code < 128) return KeyboardKey(code);
  // A single byte past ASCII reaches the keys that type nothing (F1 is "\129"); longer names
  // that start there are UTF-8 text, which names no key.
  return id.size() == 1 ? KeyboardKey(code) : kNoKey;
}

const char* ScriptNameOfKey(const PlonKey& key) {
  static const CharacterNames characters;
  for (const NamedKey& named : kEventNames)
    if (key == named.key) return named.name.data();
  if (key.IsKeyboardKey() && key.index >= 0 && key.index < 128) return characters.text[key.index];
  return "";
}
