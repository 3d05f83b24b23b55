// vesk/script/script_globals: the globals the host puts into every script state besides its engine
// API: `print` into the log, `toaddress`, and `math.random` / `math.randomseed` over one
// process-wide generator that survives reloads.
#pragma once

struct lua_State;

// Sets `print` and `toaddress`, and `math.random` and `math.randomseed` in the math table.
void RegisterScriptGlobals(lua_State* L);

// Re-seeds the process-wide generator as `math.randomseed(seed)` does.
void SeedScriptRandom(unsigned seed);
