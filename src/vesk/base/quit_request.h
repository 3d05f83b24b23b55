// vesk/base/quit_request: requests from outside the window to end the game: Ctrl+C in the
// terminal, and the system's or a service manager's request to terminate. The first ends the
// game as closing its window does, through the frame loop and the normal shutdown; another,
// while that shutdown has not finished (a script that does not return), ends the process at
// once. Each platform catches them in its own way (base/posix/quit_request.cpp).
#pragma once

// From now on the requests set the flag below instead of ending the process.
void CatchQuitRequests();

// Whether a request came; it stays set.
bool QuitRequested();
