// vesk/script/script_key_list: key events into UI_Key.
#include "vesk/script/script_key_list.h"

#include <lua.hpp>

#include "vesk/script/script.h"
#include "vesk/script/script_keys.h"

namespace {

// The kind string UI_Key receives as its third argument; an unlisted type gives "", so the scripts
// still get a string.
const char* EventKind(int type) {
  switch (type) {
    case KeyEvent::kPress:
      return "press";
    case KeyEvent::kRepeat:
      return "press_repeat";
    case KeyEvent::kDoublePress:
      return "press_double";
    case KeyEvent::kRelease:
      return "release";
    case KeyEvent::kNothing:
      return "nothing";
    default:
      return "";
  }
}

}  // namespace

void KeyList::OnKeyEvent(const KeyEvent& event) {
  const PlonKey key = event.GetKey();
  const char* name = ScriptNameOfKey(key);
  const char typed = input_->GetAsciiValue(key);
  // Drops events whose key has no script name and types no character, and every event while no
  // state exists or it has failed.
  if ((*name == '\0' && typed == 0) || !ScriptsRunning()) return;
  lua_State* L = gScriptState;
  BeginScriptCall("UI_Key");
  lua_pushstring(L, name);
  // Length 0 when the key types nothing, so the scripts see "" rather than a NUL character.
  lua_pushlstring(L, &typed, typed ? 1 : 0);
  lua_pushstring(L, EventKind(event.type));
  if (!EndScriptCall(3, 0)) FailScriptCall(ScriptFailure::kSaveState);
}
