// vesk/base/game_folder: where the game and the host's own files are. The `game` option makes a
// folder the game's before anything is read from the working directory (the settings file
// included); the host's installed files (its default font) are found relative to the
// executable, so that an install under any prefix works.
#pragma once

#include <string>
#include <vector>

// A leading "~" of a path typed on the command line, as the shell would have expanded it.
std::string ExpandHome(const std::string& path);

// The folder of the host's installed files, with a trailing "/": beside the executable's
// folder, as the install lays them out (PREFIX/bin/tolvane, PREFIX/share/tolvane/).
std::string GetShareDirectory();

// The host's own error reporter, for a game that brings none: its file's name without the
// executable's suffix, and the places it is looked for, in order, each with the suffix: beside
// the executable (the build tree, a packaged game), then the installed host's share folder.
extern const char kHostReporterName[];
std::vector<std::string> HostReporterPlaces();

// The working directory the program started in, with a trailing "/", before the `game` option
// left it; empty if it could not be read.
const std::string& StartingDirectory();

// The name of the game's own folder under the user's data folder (GetConfigDirectory), where
// saves and settings go: "Tol Vane" unless the game's `save_folder` option names another.
const std::string& SaveFolderName();
// A name that makes one folder: not empty, not "." or "..", no slash or backslash.
bool IsSaveFolderName(const std::string& name);
