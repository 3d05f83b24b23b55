// The scripts' key names: the names the engine functions accept, and the UI_Key calls the host's
// key listener makes for events replayed by a real Input.
#include "vesk/script/script_key_list.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include "Plon/input/input_harness.h"
#include "vesk/base/host_log.h"
#include "vesk/script/script.h"
#include "vesk/script/script_globals.h"
#include "vesk/script/script_keys.h"

namespace {

// Names in the table map to their keys, and any other name falls back to the key of its first
// byte. So "tab" is KeyboardKey('t'), and "Enter", which does not match "enter", is
// KeyboardKey('E'). The last rows pin the results for a space, for bytes at and above 127 and for
// one two-byte name exactly as the function gives them.
TEST(KeyFromScriptName, TableThenFirstCharacter) {
  struct Case {
    const char* name;
    PlonKey key;
  } cases[] = {
      {"arrow_left", kKeyLeft}, {"arrow_right", kKeyRight}, {"arrow_up", kKeyUp},
      {"arrow_down", kKeyDown}, {"enter", kKeyEnter}, {"mouse_left", kKeyLeftMouseButton},
      {"mouse_right", kKeyRightMouseButton}, {"mouse_middle", kKeyMiddleMouseButton},
      {"mouse_wheel_up", kKeyMouseWheelUp}, {"mouse_wheel_down", kKeyMouseWheelDown},
      {"shift", kKeyLeftShift}, {"shift_left", kKeyLeftShift}, {"shift_right", kKeyRightShift},
      {"ctrl", kKeyLeftControl}, {"printscreen", kKeyPrintScreen}, {"escape", kKeyEscape},
      {"a", KeyboardKey('a')}, {"A", KeyboardKey('A')}, {"tab", KeyboardKey('t')},
      {"Enter", KeyboardKey('E')}, {"1", KeyboardKey('1')}, {" ", kKeySpace},
      {"\x7f", KeyboardKey(127)}, {"\xc3\xa9", kNoKey}, {"\x81", kKeyF1},
      {"\xc3", kKeyPageDown}, {"\xff", KeyboardKey(255)},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyFromScriptName(c.name), c.key) << c.name;
}

TEST(KeyFromScriptNameDeathTest, EmptyNameFailsTheCheck) {
  EXPECT_EXIT(KeyFromScriptName(""), ::testing::ExitedWithCode(1),
              "Error at vesk/script_keys.cpp:[0-9]+ - id.size\\(\\) > 0");
}

// The reverse holds only for keys that have a name here. Space, '-', kKeyF1, shift, kNoKey,
// kKeyEitherShift and joystick keys all give "", so "shift" and " " do not come back from a key.
TEST(ScriptNameOfKey, NamedKeysLettersDigitsAndBacktick) {
  struct Case {
    PlonKey key;
    const char* name;
  } cases[] = {
      {kKeyLeftMouseButton, "mouse_left"}, {kKeyRightMouseButton, "mouse_right"},
      {kKeyMiddleMouseButton, "mouse_middle"}, {kKeyMouseWheelUp, "mouse_wheel_up"},
      {kKeyMouseWheelDown, "mouse_wheel_down"}, {kKeyLeft, "arrow_left"},
      {kKeyRight, "arrow_right"}, {kKeyUp, "arrow_up"}, {kKeyDown, "arrow_down"},
      {KeyboardKey('a'), "a"}, {KeyboardKey('z'), "z"}, {KeyboardKey('0'), "0"},
      {KeyboardKey('9'), "9"}, {KeyboardKey('`'), "`"}, {KeyboardKey(130), "f2"},
      {kKeyDelete, "delete"}, {kKeyPrintScreen, "printscreen"}, {kKeyEnter, "enter"},
      {kKeyEscape, "escape"}, {kKeySpace, ""}, {KeyboardKey('-'), ""}, {kKeyF1, ""},
      {kKeyLeftShift, ""}, {kNoKey, ""}, {kKeyEitherShift, ""}, {JoystickKey(0, 28), ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(ScriptNameOfKey(c.key), c.name) << GetKeyName(c.key);
}

// A script state whose UI_Key records its calls, and a real Input that our KeyList listens to.
class KeyListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The derived keys are process-wide, so only the first test that runs sets them up.
    if (GetNumDerivedKeys() == 0) InitDerivedKeys();
    // KeyList calls into the scripts through gScriptState, so the global must hold this state
    // before any event is replayed.
    gScriptState = luaL_newstate();
    luaL_openlibs(gScriptState);
    RegisterScriptGlobals(gScriptState);
    // UI_Key records each call as "name|char|kind". generic_wrap only forwards its call, because
    // the host calls every script function through it.
    ASSERT_EQ(luaL_dostring(gScriptState, R"lua(
      calls = {}
      function generic_wrap(f, ...) return f(...) end
      function UI_Key(name, char, kind)
        calls[#calls + 1] = string.format("%s|%s|%s", name, char, kind)
      end
    )lua"), 0);
    harness = std::make_unique<InputHarness>();
    key_list = std::make_unique<KeyList>(harness->input.get());
    // The listener is registered after it is made, and TearDown destroys it before the Input it
    // listens to.
    harness->input->AddListener(key_list.get());
  }
  void TearDown() override {
    key_list.reset();
    harness.reset();
    lua_close(gScriptState);
    gScriptState = nullptr;
  }
  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    // Reads calls[1], calls[2] and so on until the first nil. At the break the table and that nil
    // are on the stack, and the final pop of two removes both.
    lua_getglobal(gScriptState, "calls");
    for (int i = 1;; ++i) {
      lua_rawgeti(gScriptState, -1, i);
      if (lua_isnil(gScriptState, -1)) break;
      calls.push_back(lua_tostring(gScriptState, -1));
      lua_pop(gScriptState, 1);
    }
    lua_pop(gScriptState, 2);
    return calls;
  }

  std::unique_ptr<InputHarness> harness;
  std::unique_ptr<KeyList> key_list;
};

TEST_F(KeyListTest, NamesCharactersAndKinds) {
  harness->Press(1010, kKeyLeftShift);  // Shift alone: no name, types nothing
  // With shift held, 'a' has the name "a" but types "A". Its release, with shift still down, also
  // types "A".
  harness->Press(1020, KeyboardKey('a'));
  harness->Release(1030, KeyboardKey('a'));
  harness->Release(1040, kKeyLeftShift);
  harness->Press(1050, KeyboardKey('a'));  // within the double-press time
  harness->Release(1060, KeyboardKey('a'));
  // A third press soon after the double press counts as a plain press again.
  harness->Press(1070, KeyboardKey('a'));
  harness->Release(1080, KeyboardKey('a'));
  // Space has no script name, so its calls carry an empty name and the character " ".
  harness->Press(1400, kKeySpace);
  harness->Release(1410, kKeySpace);
  harness->Press(1420, kKeyEnter);
  harness->Release(1430, kKeyEnter);
  harness->Press(1440, kKeyLeftMouseButton);
  harness->Release(1450, kKeyLeftMouseButton);
  harness->Press(1500, KeyboardKey('x'));
  harness->FramesUntil(2110, 20);  // held: the first repeat comes after 500 ms
  // Enter types "\r" and the mouse button types nothing. Holding x from 1500 to 2110 gives its
  // press and then two repeats.
  const std::vector<std::string> expected = {
      "a|A|press", "a|A|release", "a|a|press_double", "a|a|release", "a|a|press",
      "a|a|release", "| |press", "| |release", "enter|\r|press", "enter|\r|release",
      "mouse_left||press", "mouse_left||release", "x|x|press", "x|x|press_repeat",
      "x|x|press_repeat",
  };
  EXPECT_EQ(Calls(), expected);
}

using KeyListDeathTest = KeyListTest;

// UI_Key raises an error, so the log gets the chunk's error line, then the hand-over's "saving",
// then the failed check with condition 0 at script.cpp, and the exit code is 1. InstallHostLogging
// sits inside EXPECT_EXIT, so it acts in the child process whose output is matched.
TEST_F(KeyListDeathTest, FailingUiKeyHandsTheStateOverAndFails) {
  EXPECT_EXIT(
      {
        InstallHostLogging();
        luaL_dostring(gScriptState, R"lua(
          function UI_Key() error("key breaks") end
          function fuckshit() print("saving") return "s" end
        )lua");
        harness->Press(1010, KeyboardKey('q'));
        harness->Frame(1020);
      },
      ::testing::ExitedWithCode(1),
      "\\] \\[string \"[^\"]*\"\\]:2: key breaks\n.*\\] saving\n.*Error at "
      "vesk/script\\.cpp:[0-9]+ - 0");
}

}  // namespace
