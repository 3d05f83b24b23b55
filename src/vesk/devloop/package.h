// vesk/devloop/package: the `package` option, which makes of the game a folder a player unpacks
// and runs on a machine with none of the host's libraries, and an archive of it, instead of
// starting the game.
#pragma once

#include <string>
#include <vector>

// The folder the `package` option names; empty when it was not given.
const std::string& PackageFolder();

// Whether a library of that name is one every desktop Linux provides (the C and C++ runtimes,
// OpenGL, the X11 and Wayland clients, the sound servers' clients), which a package leaves to the
// player's system.
bool IsSystemLibrary(const std::string& name);

// Makes the package of the game in the working directory, titled `title`, into `folder` (a
// relative path is taken from where the program started) and an archive of it, and prints what
// it made: for Linux `folder`.tar.gz, for Windows (the `platform` option, or a host running on
// Windows) `folder`.zip with the Windows host under the game's name. False, after a log line
// that says why, when the folder is not new or empty, or something the package needs cannot be
// found or written.
bool MakePackage(const std::string& folder, const std::string& title, const std::string& icon);
