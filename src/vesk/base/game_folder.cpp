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
Option<std::string> gSaveFolderOption(
    "save_folder", "Tol Vane", "The name of the game's folder for saves and settings");

std::string gStartingDirectory;

bool HoldsGame(const std::string& folder) {
  return IsReadable(folder + "data/wrap.lua") || IsReadable(folder + "vesk/wrap.lua");
}

// Start-up, before the options are parsed: the working directory becomes the game's folder.
// A folder the game cannot run from ends the program here, before any window, with a line
// that says why.
void EnterGameFolder(int* argc, char*** argv) {
  char working_directory[4096];
  if (GetWorkingDirectory(working_directory, sizeof(working_directory)))
    gStartingDirectory = std::string(working_directory) + "/";
  std::string folder;
  if (!FindCommandLineValue(*argc, *argv, "game", &folder)) {
    // A packaged game runs from wherever the player starts it (a desktop launcher, say): its
    // executable sits in the game's folder.
    const std::string& exe = GetExeName();
    const std::string exe_folder = exe.substr(0, exe.rfind('/') + 1);
    if (!HoldsGame("") && !exe_folder.empty() && HoldsGame(exe_folder))
      ChangeDirectory(exe_folder);
    return;
  }
  const std::string path = ExpandHome(folder);
  if (!ChangeDirectory(path)) {
    LOG("Cannot run the game in %s: %s\n", path.c_str(), std::strerror(errno));
    std::exit(1);
  }
  if (!HoldsGame("")) {
    LOG("Cannot run the game in %s: it holds no data/wrap.lua, the script a game starts with "
        "(tolvane --new=DIR makes a new game)\n",
        path.c_str());
    std::exit(1);
  }
}

// After the executable is found (-100), before the settings file is read (0).
const bool kGameFolderRegistered = (RegisterInitializer(EnterGameFolder, -50), true);

// After the options are read: the save folder's name becomes one folder under the user's data
// folder, never a path that leads elsewhere.
void CheckSaveFolderName(int*, char***) {
  const std::string& name = gSaveFolderOption.value;
  if (IsSaveFolderName(name)) return;
  LOG("The save folder \"%s\" cannot be used: it must be a folder's name, without \"/\" or "
      "\"\\\", and neither \".\" nor \"..\"\n",
      name.c_str());
  std::exit(1);
}
const bool kSaveFolderChecked = (RegisterInitializer(CheckSaveFolderName, 10), true);

}  // namespace

bool IsSaveFolderName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\", 0) == std::string::npos &&
         name.find('\0') == std::string::npos;
}

const std::string& SaveFolderName() { return gSaveFolderOption.value; }

const std::string& StartingDirectory() { return gStartingDirectory; }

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

const char kHostReporterName[] = "tolvane-reporter";

std::vector<std::string> HostReporterPlaces() {
  const std::string& exe = GetExeName();
  const std::string file = std::string(kHostReporterName) + kExecutableSuffix;
  return {exe.substr(0, exe.rfind('/') + 1) + file, GetShareDirectory() + file};
}
