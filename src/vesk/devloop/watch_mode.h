// vesk/devloop/watch_mode: developing a game (the `watch` option). The scripts reload, exactly as on
// F12, at the frame boundary after the files under data/ changed, and a script error pauses
// the game on an error screen instead of ending the program; the next reload goes on with the
// state string the last good state handed over.
#pragma once

// Whether the `watch` option was given.
bool WatchOptionGiven();

// Turns watch mode on or off, and with it the warnings for a game's developer.
void SetWatchMode(bool on);

// At the frame loop's reload point: true once data/ changed and has settled.
bool DataChangedAndSettled(int now_ms);

// After the reload point: a failed script state is closed and its error shown; scripts that run
// take the error screen away.
void ShowScriptErrors();

// Whether the error screen is up.
bool ScriptErrorShown();
