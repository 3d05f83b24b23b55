// vesk/host/game_identity: what a game sets about itself in its settings file ("vesk/settings")
// or on the command line: the window's title, icon, size and full-screen state. Each left unset
// is the program's own, so a game that sets none looks as every game of the host always has.
#pragma once

#include <string>

struct GameIdentity {
  std::string title;
  int width = 0;
  int height = 0;
  bool full_screen = false;
  std::string icon;  // a picture file under data/; empty: the host's own icon
};

// The game's identity after the options are read, the program's `title`, `width` and `height`
// where the game sets none. A size the window cannot take ends the program with a line that
// says why.
GameIdentity ReadGameIdentity(const char* title, int width, int height);

// Sends the game's icon to the first window, at the two sizes a window shows; the host's own
// where the game names none or its picture does not load (with a line that says so).
void SendGameIcons(const GameIdentity& identity);
