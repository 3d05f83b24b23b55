// vesk/devloop/new_game: the `new` option, which writes a small working game into a new folder and says
// how to run it, instead of starting the game.
#pragma once

#include <string>

// The folder the `new` option names; empty when it was not given.
const std::string& NewGameFolder();

// Writes the new game into `folder` (made with its parents; an empty folder will do) and prints
// how to run it. False, after a log line that says why, for a path that is a file or a folder
// with something in it, or one that cannot be written.
bool MakeNewGame(const std::string& folder);
