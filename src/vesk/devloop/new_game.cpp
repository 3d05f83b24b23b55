// vesk/devloop/new_game: the game that `--new` writes, and the writing.
#include "vesk/devloop/new_game.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "vesk/base/args.h"
#include "vesk/base/game_folder.h"
#include "vesk/base/os.h"
#include "vesk/base/util.h"

namespace {

// NewGameFolder returns this option's value, which stays empty unless --new=DIR was given.
Option<std::string> gNewOption("new", "",
                               "Write a small working game into a new folder (--new=DIR)");

// A whole game in one file, on the host's standard library, with the protocol of each callback
// it defines.
const char kNewGameScript[] = R"lua(-- A new game for the Tol Vane host. Run it from anywhere with
--   tolvane --game=THIS_FOLDER --watch
-- and edit this file while it runs: every save reloads the scripts and the game keeps its state
-- (F12 reloads by hand). A script error shows in the window until the next save. The host's
-- guide (scripting.md, installed beside its font) explains every callback and function.

-- The host's standard library for games: a default for every function the host calls (so this
-- file defines only what it needs) and helpers for drawing, text, keys, time and saving.
local tv = require("tolvane")

-- What must survive a reload; everything else is made afresh by each one.
local state = {x = 200, y = 200, dx = 0.25, dy = 0.18, bounces = 0}
local size = 80  -- of the square, in pixels
local ORANGE, WHITE = {1, 0.6, 0.2}, {1, 1, 1}

-- Once at start and after every reload: "cygwin", the program, then the command line's rest.
function wrap_init(platform, program, ...)
  print("The new game runs: edit data/wrap.lua and save")
end

-- Once a frame, with the milliseconds since the last call: keys, then the square bounces off
-- the edges.
function UI_Loop(ms)
  if tv.key.pressed("escape") then TriggerExit() end
  if tv.key.pressed("space") then state.dx, state.dy = -state.dx, -state.dy end
  state.x = state.x + state.dx * ms
  state.y = state.y + state.dy * ms
  if state.x < 0 or state.x + size > GetScreenX() then
    state.dx = -state.dx
    state.bounces = state.bounces + 1
  end
  if state.y < 0 or state.y + size > GetScreenY() then
    state.dy = -state.dy
    state.bounces = state.bounces + 1
  end
  state.x = math.max(0, math.min(state.x, GetScreenX() - size))
  state.y = math.max(0, math.min(state.y, GetScreenY() - size))
end

-- Once a frame, to draw in window pixels: (0, 0) is the top left corner, 1024 x 768.
function render()
  tv.draw.rectangle(state.x, state.y, size, size, ORANGE)
  tv.draw.text("Bounces: " .. state.bounces .. "    Space turns the square, Esc quits", 30, 20,
               30, WHITE)
end

-- Before the scripts reload (or the game ends): the state to keep, as a string...
tv.on_save_state(function() return tv.encode(state) end)

-- ...which the reloaded scripts get back after their wrap_init. (The host calls these two
-- fuckshit and de_fuckshit: the library gives them names that say what they do.)
tv.on_restore_state(function(text)
  local saved = tv.decode(text)
  if type(saved) == "table" then state = saved end
end)
)lua";

// A folder that cannot be listed counts as not empty, so MakeNewGame refuses it rather than
// writing into it.
bool IsEmptyFolder(const std::string& path) {
  std::vector<std::string> names;
  return ListDirectory(path, &names) && names.empty();
}

// Creates the folder and its missing parents; failures show when the file is written.
void MakeFolders(const std::string& path) {
  // The search starts at index 1 so that the leading slash of an absolute path yields no empty
  // prefix: "/home/a/g/data" makes "/home", "/home/a" and "/home/a/g", then the line below makes
  // the whole path. Results are ignored, since folders that already exist are expected here.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    MakeDirectory(path.substr(0, slash));
  MakeDirectory(path);
}

// good() after close() turns false when the file could not be opened, written or flushed, so one
// check covers all three; the callers then log strerror(errno).
bool WriteWholeFile(const std::string& path, const char* content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
  file.close();
  return file.good();
}

// Falls back to the path as given when ResolvePath returns an empty string.
std::string AbsolutePath(const std::string& path) {
  const std::string resolved = ResolvePath(path);
  return resolved.empty() ? path : resolved;
}

// The settings file of a new game: its folder's name as its window title and save folder, and
// the rest of what a game may set about itself, commented out at the host's values.
std::string NewGameSettings(const std::string& folder) {
  // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole string is kept;
  // "/home/a/My Game" gives "My Game".
  std::string name = folder.substr(folder.rfind('/') + 1);
  name.erase(std::remove(name.begin(), name.end(), '#'), name.end());  // '#' starts a comment
  // The same name serves as the title and the save folder, so a name that IsSaveFolderName rejects
  // is replaced for both.
  if (!IsSaveFolderName(name)) name = "New game";
  return "# The game's settings, read at every start; a command-line option of the same name\n"
         "# (--title=...) wins over its line here.\n"
         "title=" + name + "\n"
         "# The folder under ~/.local/share/ where tv.save keeps the game's saves.\n"
         "save_folder=" + name + "\n"
         "# icon=icon.png     # a picture under data/ for the window's icon\n"
         "# width=1024        # the window's size in pixels\n"
         "# height=768\n"
         "# fullscreen=true\n";
}

}  // namespace

const std::string& NewGameFolder() { return gNewOption.value; }

bool MakeNewGame(const std::string& folder) {
  const std::string path = ExpandHome(folder);
  // A missing path or an existing empty folder is accepted; a file, or a folder holding anything,
  // is refused before anything is written.
  if (PathExists(path.c_str()) && !(IsDirectory(path) && IsEmptyFolder(path))) {
    LOG("Cannot make a new game in %s: %s\n", path.c_str(),
        IsDirectory(path) ? "the folder exists and is not empty"
                          : "it exists and is not a folder");
    return false;
  }
  // This also makes `path` itself, since MakeFolders makes every parent of path/data first.
  MakeFolders(path + "/data");
  if (!WriteWholeFile(path + "/data/wrap.lua", kNewGameScript)) {
    LOG("Cannot make a new game in %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  // The absolute form goes into the settings and the printed command, so the command works from
  // any directory.
  const std::string game = AbsolutePath(path);
  MakeFolders(path + "/vesk");
  // The settings come second, so when this write fails, data/wrap.lua is already on disk.
  if (!WriteWholeFile(path + "/vesk/settings", NewGameSettings(game).c_str())) {
    LOG("Cannot make a new game in %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  LOG("Made a new game in %s\n", game.c_str());
  std::printf(
      "A new game is in %s. Run it with\n  %s --game=%s --watch\nand edit %s/data/wrap.lua "
      "while it runs: every save reloads it.\n",
      game.c_str(), GetExeName().c_str(), game.c_str(), game.c_str());
  // The guide is mentioned only when the installed file can be read.
  const std::string guide = GetShareDirectory() + "scripting.md";
  if (IsReadable(guide)) std::printf("The guide to scripting: %s\n", guide.c_str());
  // Flushing makes the instructions appear at once, before whatever the program does next.
  std::fflush(stdout);
  return true;
}
