// vesk/script/stuck_call: finds a call into the scripts that does not return. After
// kStuckCallSeconds in one call, the log names the callback and the script line it is running,
// once; while script errors are kept (watch mode) the call ends there as a script error instead.
//
// A count hook, armed only for the length of a host call, checks the time every so many
// instructions the interpreter runs; code the JIT compiled calls no hook, so LuaJIT's profiler
// (line mode, which makes compiled code leave for the interpreter when a sample is due) asks
// for the hook at the next instruction once the call is overdue.
#pragma once

struct lua_State;

constexpr int kStuckCallSeconds = 3;

// For a new script state, before its first call; and before it closes.
void StartStuckCallWatch(lua_State* L);
void StopStuckCallWatch(lua_State* L);

// Around one call into the scripts; `callback` names it in the log ("UI_Loop"). Calls made
// within a watched call are part of it. A hook the scripts set themselves (a profiler written in
// Lua) is left alone: such a call is not watched.
void ArmStuckCallWatch(lua_State* L, const char* callback);
void DisarmStuckCallWatch(lua_State* L);
