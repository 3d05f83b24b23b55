// vesk/script/script_library: where `require` finds the host's standard library for games (tolvane.lua
// and tolvane/*.lua): in the folder "lua" beside the executable, as the build tree has it, and
// in the installed share folder's.
#pragma once

struct lua_State;

// Puts the library's folders first in package.path.
void AddScriptLibraryPath(lua_State* L);
