// vesk/script/script_library: the standard library's folders in package.path.
#include "vesk/script/script_library.h"

#include <lua.hpp>

#include <string>
#include <vector>

#include "vesk/base/game_folder.h"
#include "vesk/base/os.h"
#include "vesk/base/util.h"

std::vector<std::string> ScriptLibraryFolders() {
  const std::string exe = GetExeName();
  const std::string exe_dir = exe.substr(0, exe.rfind('/') + 1);
  std::vector<std::string> folders;
  for (const std::string& folder : {exe_dir + "lua/", GetShareDirectory() + "lua/"})
    if (IsReadable(folder)) folders.push_back(folder);
  return folders;
}

void AddScriptLibraryPath(lua_State* L) {
  // After the standard entries, which look in the game's folder first: a game's own module of
  // the same name (its own tolvane.lua) wins over the library's.
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "path");
  std::string path = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
  lua_pop(L, 1);
  for (const std::string& folder : ScriptLibraryFolders()) {
    // package.path cannot hold these in a folder's name.
    if (folder.find_first_of(";?") != std::string::npos) {
      LOG("The standard library's folder %s is left out of package.path: its name holds ';' or "
          "'?'",
          folder.c_str());
      continue;
    }
    if (!path.empty() && path.back() != ';') path += ';';
    path += folder + "?.lua";
  }
  lua_pushlstring(L, path.data(), path.size());
  lua_setfield(L, -2, "path");
  lua_pop(L, 1);
}
