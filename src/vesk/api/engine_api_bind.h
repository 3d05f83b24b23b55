// vesk/api/engine_api_bind: the engine functions and classes every script state gets.
#pragma once

struct lua_State;

// Registers the engine functions, the stack functions, the script classes, textures,
// screenshots, sounds and the performance-bar functions into the global table.
void RegisterEngineApi(lua_State* L);
