// vesk/api/screen: the window the game draws in, as the engine functions and the screens over the
// game see it: its size and the host's top frame container. The frame loop (host/core) sets them
// at start-up.
#pragma once

class TableauFrame;

extern int gScreenWidth;
extern int gScreenHeight;
// The host's top frame container: the script layer, the performance bars and, under --watch, the
// error screen.
extern TableauFrame* gRootTableau;
