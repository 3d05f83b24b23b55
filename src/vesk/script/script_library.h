// vesk/script/script_library: where `require` finds the host's standard library for games (tolvane.lua
// and tolvane/*.lua): in the folder "lua" beside the executable, as the build tree has it, and
// in the installed share folder's.
#pragma once

#include <string>
#include <vector>

struct lua_State;

// Puts the library's folders first in package.path.
void AddScriptLibraryPath(lua_State* L);

// The folders that hold the library, most specific first: "lua" beside the executable (the
// build tree links it there, a package holds it), then the installed one in the share folder.
std::vector<std::string> ScriptLibraryFolders();
