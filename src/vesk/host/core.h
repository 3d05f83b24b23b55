// vesk/host/core: the host's main routine, from start-up through the frame loop to shutdown.
#pragma once

// HostMain's three phases, apart so that benchmarks can run the frame loop themselves.
// Start-up returns false when the run ends there: it printed the help, or a recording could not
// be opened.
bool HostStartUp(const char* title, const char* font_file, int width, int height, int argc,
                 char** argv);
// One iteration of the frame loop; the loop ends when the window has gone.
void HostFrame();
void HostShutDown();

// Brings the game library up, runs the scripts' frame loop until the window goes, shuts down.
// Returns the program's exit status.
int HostMain(const char* title, const char* font_file, int width, int height, int argc,
             char** argv);
