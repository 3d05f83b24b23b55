// Plon/platform/sdl/SdlServerTimes: keyboard and mouse events stamped with the time the X server
// gave them. SDL stamps an event when the main thread pumps it, which in a slow frame comes long
// after the key moved. On X11, SDL hands every X event to the event filter (as SDL_SYSWMEVENT)
// just before the SDL event it becomes; the filter reads the X event's server time and moves the
// SDL event's timestamp back to it (x11/). On Windows, the window message's time does the same
// (win32/). Events without one (another video driver, pointer warps, events SDL or the program
// makes itself) keep SDL's stamp.
#pragma once

#include <SDL.h>

// Once the video subsystem runs: on X11, events carry the server's times from now on.
void StartServerEventTimes();
// Reads the server's clock with one round trip, so that times are right from the first event on,
// even when the first frames are slow. For each new window.
void SyncServerClock(SDL_Window* window);
// At the end of a pump: a server time that no SDL event took must not go to one pushed later.
void DropUnclaimedServerTime();
// True while the system's queue still holds input that SDL's last pump left there. On Windows,
// SDL's pump stops after a few messages newer than its start, so that a slow frame could leave
// older keys and clicks for the next frame; on X11 a pump takes every queued event.
bool SystemInputPending();
