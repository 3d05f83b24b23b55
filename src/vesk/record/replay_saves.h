// vesk/record/replay_saves: a replay leaves the player's files alone. Its save folder (what
// GetConfigDirectory answers) is a fresh temporary copy of the player's, so the replay reads what
// is there now and its writes are gone when it ends.
#pragma once

// Copies the player's save folder into a new temporary folder and points GetConfigDirectory
// there. False, with the log saying why, when the copy cannot be made.
bool UseCopyOfSaveFolder();
// Removes the copy, if one was made.
void RemoveCopyOfSaveFolder();
