// vesk/devloop/shared_libraries: the shared libraries a program loads, as the system's dynamic
// loader would find them on this machine, for packaging a game with what it needs.
#pragma once

#include <string>
#include <vector>

struct SharedLibrary {
  std::string name;  // the name the program asks for ("libSDL2-2.0.so.0")
  std::string path;  // the file the loader finds for it
};

// Every library `program` loads at start, directly or through another library; false, with
// `error` set, when the loader cannot say.
bool FindSharedLibraries(const std::string& program, std::vector<SharedLibrary>* libraries,
                         std::string* error);

// The libraries a program or library names itself, without those they load in turn; false,
// with `error` set, when its file cannot be read as one.
bool FindNeededLibraries(const std::string& path, std::vector<std::string>* names,
                         std::string* error);
