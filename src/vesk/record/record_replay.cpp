/*
 * Holds the run's recording and replay state in one static object and connects it to the frame
 * loop. StartRecordReplay checks the options and opens a replayer, which swaps in the recorded
 * game arguments and seed. It then opens a recorder, which takes its readings from that replayer
 * when both are asked for. Whichever was opened last becomes the frame tap, and a crash note is
 * set. TapLoopClock passes the loop's clock reading through that tap. AfterFrameShown takes
 * screenshots and turns vertical sync back on once a replay goes live. StopRecordReplay closes the
 * recording and reports. StartRecordReplay must run before the others; without a tap, TapLoopClock
 * returns its argument unchanged.
 */
#include "vesk/record/record_replay.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "Plon/System.h"
#include "Plon/frames/PlonWindow.h"
#include "vesk/api/screenshot.h"
#include "vesk/base/args.h"
#include "vesk/base/crash_guard.h"
#include "vesk/base/os.h"
#include "vesk/base/util.h"
#include "vesk/base/version.h"
#include "vesk/record/recorder.h"
#include "vesk/record/replay_saves.h"
#include "vesk/record/replayer.h"
#include "vesk/script/script_globals.h"

namespace {

// StartRecordReplay refuses --replay-pace, --replay-exit and --replay-writes when --replay is
// empty, so the replay options only matter together with it.
Option<std::string> gRecordOption("record", "",
                                  "Write what every frame takes from the outside world to FILE");
Option<std::string> gReplayOption(
    "replay", "", "Run the game on the recording FILE instead of the devices and the clock");
Option<bool> gReplayPaceOption("replay-pace", false,
                               "Replay at the recorded pace, not as fast as frames draw");
Option<bool> gReplayExitOption("replay-exit", false,
                               "End the program when the replay ends, not go on with live input");
Option<bool> gReplayWritesOption(
    "replay-writes", false,
    "A replay's game writes into the save folder itself, not into a temporary copy");
Option<std::vector<std::string>> gScreenshotAtOption(
    "screenshot-at", {}, "FRAME:FILE saves the picture of that frame (may be given many times)");

// One --screenshot-at request. taken keeps the shot from being saved twice, and lets
// StopRecordReplay name the shots never reached.
struct Screenshot {
  int frame;
  std::string path;
  bool taken = false;
};

// What recording and replaying keep from start-up to the end of the run. `run` goes with the
// program's static objects, so a game that ends the process itself (os.exit) still closes the
// recording.
struct RecordReplay {
  std::unique_ptr<Replayer> replayer;
  std::unique_ptr<Recorder> recorder;
  HostTap* tap = nullptr;  // the recorder, else the replayer
  std::vector<Screenshot> screenshots;
  std::vector<std::string> game_arguments;  // a replay's, with the recorded program first
  // Pointers into the strings of game_arguments, ended by a null, handed to the game as its argv.
  // game_arguments must not be reassigned or grow after this, or these pointers stop pointing at
  // its strings.
  std::vector<char*> game_argv;
  bool paced_again = false;  // vertical sync is back after a replay's hand-over
};
RecordReplay run;

// Example: "120:shot.png" makes strtol stop at the colon, so end equals c_str()+3, frame is 120
// and the path is "shot.png". Each of these is refused: "5" (no colon), ":a" (colon first), "x:a"
// (no digits, so end is not at the colon), "0:a" (frame below 1) and "5:" (nothing after the
// colon).
bool ParseScreenshots() {
  for (const std::string& request : gScreenshotAtOption.value) {
    const size_t colon = request.find(':');
    char* end = nullptr;
    const long frame = std::strtol(request.c_str(), &end, 10);
    if (colon == std::string::npos || end != request.c_str() + colon || colon == 0 || frame < 1 ||
        frame > INT_MAX || colon + 1 == request.size()) {
      LOG("--screenshot-at wants FRAME:FILE, a frame number from 1 on and a file name (for "
          "example --screenshot-at=120:shot.png), not \"%s\"\n",
          request.c_str());
      return false;
    }
    run.screenshots.push_back({int(frame), request.substr(colon + 1)});
  }
  return true;
}

// The crash path's note: which frame of which recording or replay the crash came in, written
// before the dump so that the dump holds it; the recording ends with that frame.
void NoteCrash() {
  if (run.recorder) {
    SAFE_LOG("Crash in frame ", run.recorder->frame(), " of the recording ", run.recorder->path(),
             '\n');
    run.recorder->CloseAtCrash();
  }
  if (run.replayer)
    SAFE_LOG("Crash in frame ", run.replayer->frame(), " of the replay of ", run.replayer->path(),
             '\n');
}

// Opens the recording to replay; the game's arguments become the recorded ones.
bool StartReplay(int* argc, char*** argv, int width, int height) {
  const std::string& path = gReplayOption.value;
  std::string error;
  run.replayer = Replayer::Open(path, kHostVersion, width, height, gReplayPaceOption.value, &error);
  if (!run.replayer) {
    LOG("Cannot replay %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  // Only the program name may stay on the command line. A game argument would be replaced by the
  // recorded ones, so the start fails instead of dropping it without a word.
  if (*argc > 1) {
    LOG("A replay gives the game the arguments it was recorded with: leave \"%s\" off the "
        "command line\n",
        (*argv)[1]);
    return false;
  }
  const RecordingHeader& header = run.replayer->header();
  run.game_arguments = {header.program};
  run.game_arguments.insert(run.game_arguments.end(), header.arguments.begin(),
                            header.arguments.end());
  // &argument[0] gives a writable char* for argv. game_arguments is filled above and not changed
  // again here, so these pointers stay valid.
  for (std::string& argument : run.game_arguments) run.game_argv.push_back(&argument[0]);
  run.game_argv.push_back(nullptr);
  *argc = int(run.game_arguments.size());
  *argv = run.game_argv.data();
  // Without --replay-writes the replayed game writes into a copy of the save folder, and a copy
  // that cannot be made fails the start.
  if (!gReplayWritesOption.value && !UseCopyOfSaveFolder()) return false;
  run.tap = run.replayer.get();
  LOG("Replaying %s\n", path.c_str());
  return true;
}

bool StartRecording(const RecordingHeader& header) {
  const std::string& path = gRecordOption.value;
  // The recorder replaces a file of that name, which would destroy the recording while it is still
  // being read.
  if (run.replayer && SameFile(path, gReplayOption.value)) {
    LOG("Cannot record into %s: it is the recording being replayed\n", path.c_str());
    return false;
  }
  std::string error;
  // When replaying, run.tap is the replayer here, so the recorder takes every reading from the
  // replay first and writes the replay out again.
  run.recorder = Recorder::Create(path, header, run.tap, &error);
  if (!run.recorder) {
    LOG("Cannot record into %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  run.tap = run.recorder.get();
  LOG("Recording into %s\n", path.c_str());
  return true;
}

}  // namespace

bool StartRecordReplay(const std::vector<std::string>& command_line, int* argc, char*** argv,
                       int width, int height) {
  // Screenshot requests are checked first, so a malformed one stops the run before any file is
  // opened.
  if (!ParseScreenshots()) return false;
  if (gReplayOption.value.empty() && (gReplayPaceOption.value || gReplayExitOption.value)) {
    LOG("--replay-pace and --replay-exit go with --replay=FILE\n");
    return false;
  }
  if (gReplayOption.value.empty() && gReplayWritesOption.value) {
    LOG("--replay-writes goes with --replay=FILE\n");
    return false;
  }
  RecordingHeader header;
  header.host_version = kHostVersion;
  // The game's arguments are taken to be the last argc-1 words; the options are everything between
  // the program name and them. Example: {prog, --record=a, level1} with *argc 2 gives options
  // {--record=a}.
  header.options.assign(command_line.begin() + 1, command_line.end() - (*argc - 1));
  header.seed = uint32_t(std::time(nullptr));
  header.window_width = width;
  header.window_height = height;
  if (!gReplayOption.value.empty()) {
    if (!StartReplay(argc, argv, width, height)) return false;
    // A replay must draw the same math.random numbers, so the recorded seed replaces the one taken
    // from the clock.
    header.seed = run.replayer->header().seed;
  }
  // This is read after a replay swapped argv, so recording a replay again keeps the recorded
  // program and arguments.
  header.program = (*argv)[0];
  header.arguments.assign(*argv + 1, *argv + *argc);
  if (!gRecordOption.value.empty() && !StartRecording(header)) {
    // A replay may already have made the save-folder copy; it is removed because the run will not
    // start.
    RemoveCopyOfSaveFolder();
    return false;
  }
  SeedScriptRandom(header.seed);
  // The tap and the crash note are set only when a recorder or a replayer exists.
  if (run.tap) {
    System::SetFrameTap(run.tap);
    SetCrashNote(NoteCrash);
  }
  return true;
}

// False once the replayer has handed over to live input, even though it still exists.
bool IsReplaying() { return run.replayer && !run.replayer->IsLive(); }

int TapLoopClock(int now) {
  // The tap may overwrite now, either with a replayed reading or after writing it down.
  if (run.tap) run.tap->OnLoopClock(&now);
  return now;
}

void AfterFrameShown() {
  PlonWindow* window = System::GetInstance()->window();
  const int frame = System::GetFrameCount();
  for (Screenshot& shot : run.screenshots) {
    // While the window is not created, a matching shot is skipped without being marked taken, and
    // StopRecordReplay later reports it as missing.
    if (shot.taken || shot.frame != frame || !window->IsCreated()) continue;
    shot.taken = true;
    if (!ScreenshotTo(shot.path.c_str()))
      LOG("The screenshot of frame %d could not be written to %s\n", frame, shot.path.c_str());
  }
  // This runs once, at the first frame after the hand-over; paced_again keeps SetVSync from being
  // called on every later frame.
  if (run.replayer && run.replayer->IsLive() && !run.paced_again) {
    window->SetVSync(true);
    run.paced_again = true;
  }
}

bool ReplayEndsRun() { return gReplayExitOption.value && run.replayer && run.replayer->IsOver(); }

int StopRecordReplay() {
  // The crash note and the tap are cleared first, so neither the crash path nor a frame reaches
  // the recorder while it closes.
  SetCrashNote(nullptr);
  System::SetFrameTap(nullptr);
  if (run.recorder) run.recorder->Close();
  RemoveCopyOfSaveFolder();
  const int frames = System::GetFrameCount();
  for (const Screenshot& shot : run.screenshots)
    if (!shot.taken)
      LOG("No screenshot of frame %d: the run ended after frame %d\n", shot.frame, frames);
  // The exit status only depends on a replay run with --replay-exit. Departing from the recording
  // gives 1 without a log line here, and a game that ends before the recording does also gives 1.
  if (!run.replayer || !gReplayExitOption.value) return 0;
  const char* path = gReplayOption.value.c_str();
  if (run.replayer->HasDeparted()) return 1;
  if (!run.replayer->IsOver()) {
    LOG("The game ended in frame %d, before the recording %s did\n", frames, path);
    return 1;
  }
  LOG("The replay of %s ran every recorded frame (%d)\n", path, frames);
  if (std::optional<int> crash = run.replayer->RecordedCrashFrame())
    LOG("The recorded run crashed in frame %d; this replay did not\n", *crash);
  return 0;
}
