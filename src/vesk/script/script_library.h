// vesk/script/script_library: where `require` finds the host's standard library for games (tolvane.lua
// and tolvane/*.lua): in the folder "lua" beside the executable, as the build tree has it, and
// in the installed share folder's.
#pragma once

#include <string>
#include <vector>

struct lua_State;

// Adds the library's folders at the end of package.path, after the game's own places.
void AddScriptLibraryPath(lua_State* L);

// The folders that hold the library, most specific first: "lua" beside the executable (the
// build tree links it there, a package holds it), then the installed one in the share folder.
std::vector<std::string> ScriptLibraryFolders();
