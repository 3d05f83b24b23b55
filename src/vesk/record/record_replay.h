// vesk/record/record_replay: recording and replaying runs from the command line, and screenshots of
// chosen frames. `--record=FILE` writes what every frame takes from the outside world;
// `--replay=FILE` runs the game on such a recording instead of the devices and the clock, as fast
// as frames draw (`--replay-pace`: as fast as they were recorded), then hands over to live input
// or, with `--replay-exit`, ends the program. `--screenshot-at=FRAME:FILE` (repeatable) saves
// the picture of that frame. The frame loop calls in at the points below.
#pragma once

#include <string>
#include <vector>

// Start-up, after the options and before the window opens. `command_line` is the program's
// arguments before the options were taken from them; *argc and *argv are the game's arguments,
// which a replay replaces with the recorded ones. Seeds math.random (a replay with the recorded
// seed) and puts the recorder or replayer between the frames and the outside world. False when
// the run cannot start (an unreadable recording, a malformed option): the log says why.
bool StartRecordReplay(const std::vector<std::string>& command_line, int* argc, char*** argv,
                       int width, int height);
// A replay runs unpaced until it hands over to live input.
bool IsReplaying();
// The frame loop's clock reading, as the recording has it (replayed or written down).
int TapLoopClock(int now);
// After System::Think: the screenshots of the frame just shown; pacing back after a hand-over.
void AfterFrameShown();
// With `--replay-exit`, the replay has run every recorded frame: the loop ends here.
bool ReplayEndsRun();
// The end of the run: the recording is closed, screenshots never taken and how the replay went
// are said. Returns the program's exit status: 1 when a replay that ends the run departed from
// its recording, else 0.
int StopRecordReplay();
