// vesk/base/game_folder: the `game` option's change of folder, and the installed files' folder.
#include "vesk/base/game_folder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "vesk/base/args.h"
#include "vesk/base/os.h"
#include "vesk/base/util.h"

namespace {

Option<std::string> gGameOption("game", "", "Run the game in this folder (--game=DIR)");

// Start-up, before the options are parsed: the working directory becomes the game's folder.
// A folder the game cannot run from ends the program here, before any window, with a line
// that says why.
void EnterGameFolder(int* argc, char*** argv) {
  std::string folder;
  if (!FindCommandLineValue(*argc, *argv, "game", &folder)) return;
  const std::string path = ExpandHome(folder);
  if (!ChangeDirectory(path)) {
    LOG("Cannot run the game in %s: %s\n", path.c_str(), std::strerror(errno));
    std::exit(1);
  }
  if (!IsReadable("data/wrap.lua") && !IsReadable("vesk/wrap.lua")) {
    LOG("Cannot run the game in %s: it holds no data/wrap.lua, the script a game starts with "
        "(tolvane --new=DIR makes a new game)\n",
        path.c_str());
    std::exit(1);
  }
}

// After the executable is found (-100), before the settings file is read (0).
const bool kGameFolderRegistered = (RegisterInitializer(EnterGameFolder, -50), true);

}  // namespace

std::string ExpandHome(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (!home || !*home || path.empty() || path[0] != '~') return path;
  if (path.size() == 1 || path[1] == '/') return home + path.substr(1);
  return path;  // "~user/...": someone else's home is not ours to guess
}

std::string GetShareDirectory() {
  const std::string exe = GetExeName();
  const std::string share = exe.substr(0, exe.rfind('/') + 1) + TOLVANE_SHARE_FROM_BIN;
  const std::string resolved = ResolvePath(share);
  return (resolved.empty() ? share : resolved) + "/";
}
