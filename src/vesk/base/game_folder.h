// vesk/base/game_folder: where the game and the host's own files are. The `game` option makes a
// folder the game's before anything is read from the working directory (the settings file
// included); the host's installed files (its default font) are found relative to the
// executable, so that an install under any prefix works.
#pragma once

#include <string>

// A leading "~" of a path typed on the command line, as the shell would have expanded it.
std::string ExpandHome(const std::string& path);

// The folder of the host's installed files, with a trailing "/": beside the executable's
// folder, as the install lays them out (PREFIX/bin/tolvane, PREFIX/share/tolvane/).
std::string GetShareDirectory();
