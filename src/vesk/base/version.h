// vesk/base/version: which game and which version of its host this is. Crash reports name the build
// with these; a recording names the version that made it, and only that version replays it, as
// another one may turn the same input into another game.
#pragma once

constexpr char kGameId[] = "tol_vane";
constexpr char kHostVersion[] = "1.1";
constexpr char kBuildPlatform[] = "cygwin";
