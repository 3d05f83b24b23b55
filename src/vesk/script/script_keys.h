// vesk/script/script_keys: the key names the scripts use, in both directions: the names the engine
// functions accept, and the names `UI_Key` receives.
#pragma once

#include <string_view>

#include "Plon/input/Key.h"

// The key a script names in the key queries (`IsKeyDownFrame`, `WasKeyPressed_Frame`,
// `WasKeyReleased_Frame`): a name of the table, else the keyboard key whose index is the code of
// the first character (0 to 127), or of the name's one byte (128 to 255: "\129" is F1). Other
// names that start past ASCII name no key (kNoKey). An empty name is a failed check, after the
// script line that gave it.
PlonKey KeyFromScriptName(std::string_view id);

// The name `UI_Key` receives for a key, or "" when the key has none.
const char* ScriptNameOfKey(const PlonKey& key);
