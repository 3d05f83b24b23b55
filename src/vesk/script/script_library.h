// vesk/script/script_library: where `require` finds the host's standard library for games (tolvane.lua
// and tolvane/*.lua): in the folder "lua" beside the executable, as the build tree has it, and
// in the installed share folder's.
#pragma once

struct lua_State;

// Adds the library's folders at the end of package.path, after the game's own places.
void AddScriptLibraryPath(lua_State* L);
