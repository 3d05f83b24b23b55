// vesk/script/engine_api_stack: the scripts' own stack traces, `get_stack_entry` and
// `debugstack_annotated`, read from the calling state (registered by engine_api_bind).
#pragma once

#include <string>

struct lua_State;

// The description of stack level `level` of the calling state (level 0 is this function, level 1
// its caller); the level must exist.
std::string get_stack_entry(lua_State* L, int level);

// The standard traceback, annotated with " in frame (<name>)" on levels whose first local is a
// table with a string or number field "__name".
std::string debugstack_annotated(lua_State* L);
