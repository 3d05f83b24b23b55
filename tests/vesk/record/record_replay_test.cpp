// Recording and replaying as a game developer uses them: the real executable records a game
// played with xdotool on a display of its own, then replays the recording headless; the game
// sees the same keys, times, mouse, focus and random numbers and draws the same pictures. A
// replay hands over to live input at its end; recordings that cannot be replayed are refused.
#include <gtest/gtest.h>

#include <dirent.h>

#include <iostream>
#include <regex>

#include "support/image_files.h"
#include "support/private_display.h"
#include "vesk/record/host_run.h"

namespace {

// xdotool presses keys in whatever window has the focus: no other test's may take it.
const auto* const gDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayForSuite("RecordReplay"));

const std::string kSource = TOLVANE_SOURCE_DIR;

// The lines from "start" on: what the frames took, without the header's command line.
std::string Body(const std::string& recording) {
  const size_t start = recording.find("\nstart ");
  return start == std::string::npos ? "" : recording.substr(start + 1);
}

std::map<std::string, std::string> DemoFiles() {
  std::map<std::string, std::string> files;
  DIR* dir = opendir((kSource + "/data/demo").c_str());
  while (dirent* entry = dir ? readdir(dir) : nullptr) {
    const std::string name = entry->d_name;
    if (name[0] != '.') files["data/demo/" + name] = ReadFile(kSource + "/data/demo/" + name);
  }
  if (dir) closedir(dir);
  return files;
}

// Appended to the demo's wrap.lua: every key the game gets and a line of what it sees each frame
// (milliseconds, focus, mouse, keys, a random number) go to the log; Escape saves the last
// picture shown before the demo ends.
const char kDemoWatch[] = R"lua(
local demo_key, demo_loop = UI_Key, UI_Loop
local frame = 0
function UI_Key(name, char, kind)
  print(string.format("key %d %s %q %s", frame, name, char, kind))
  if name == "escape" and kind == "press" then ScreenshotTo("final.png") end
  demo_key(name, char, kind)
end
function UI_Loop(ms)
  frame = frame + 1
  demo_loop(ms)
  print(string.format("state %d %d %s %d,%d %s %s %s %.17g", frame, ms, tostring(WindowInFocus()),
    GetMouseX(), GetMouseY(), tostring(IsKeyDownFrame("arrow_right")),
    tostring(IsKeyDownFrame("mouse_left")), tostring(WasKeyPressed_Frame("mouse_left")),
    math.random()))
end
)lua";

// About ten seconds of play: clicks, keys held and tapped, the wheel, typing, an F12 reload.
const char kDemoPlay[] = R"sh(
x() { xdotool "$@"; sleep "$pause"; }
pause=0.3
sleep 0.8
x mousemove --window "$w" 300 300
x click 1
x key space
xdotool keydown Right; sleep 0.8; xdotool keyup Right
x mousemove --window "$w" 700 250 click 1
pause=0.15
x click 4
x click 4
x click 5
pause=0.4
x key e
x key a shift+b 5
x key F12
sleep 0.6
xdotool keydown Left; sleep 0.6; xdotool keyup Left
x mousemove --window "$w" 200 500 click --repeat 2 --delay 80 1
x key e m
x mousemove --window "$w" 512 384
sleep 0.8
x key Escape
)sh";

TEST(RecordReplay, TheDemoReplaysWithTheSameKeysFramesAndPictures) {
  const std::string game = ReadFile(kSource + "/data/wrap.lua") + kDemoWatch;
  const std::string recorded_dir = MakeGame(game, DemoFiles());
  const std::string recording = recorded_dir + "/play.rec";
  HostRun recorded = RunHost(
      recorded_dir, {"--noreport", "--record=" + recording, "--screenshot-at=60:frame60.png"},
      Play(kDemoPlay));
  ASSERT_EQ(recorded.process.exit_code, 0) << recorded.process.err;
  const std::vector<std::string> keys = recorded.With("key ");
  const std::vector<std::string> states = recorded.With("state ");
  // The play reached the game: clicks, the wheel, the reload and Escape.
  std::string all_keys;
  for (const std::string& k : keys) all_keys += k + "\n";
  for (const char* seen : {"mouse_left \"\" press", "mouse_wheel_up", "mouse_wheel_down",
                           "arrow_right \"\" release", "b \"B\" press", "escape"})
    EXPECT_NE(all_keys.find(seen), std::string::npos) << seen << " in\n" << all_keys;
  EXPECT_FALSE(recorded.With("demo: restored").empty()) << recorded.process.err;
  ASSERT_GT(states.size(), 60u);

  // Headless replay, recording what it feeds the game once more.
  const std::string replay_dir = MakeGame(game, DemoFiles());
  HostRun replayed = RunHost(replay_dir, {"--noreport", "--replay=" + recording, "--replay-exit",
                                          "--record=again.rec", "--screenshot-at=60:frame60.png"});
  ASSERT_EQ(replayed.process.exit_code, 0) << replayed.process.err;
  EXPECT_EQ(replayed.With("key "), keys);
  EXPECT_EQ(replayed.With("state "), states);
  EXPECT_EQ(replayed.With("The replay of " + recording + " ran every recorded frame").size(), 1u)
      << replayed.process.err;
  for (const char* picture : {"final.png", "frame60.png"}) {
    RgbaPicture live = ReadPngFile(recorded_dir + "/" + picture);
    RgbaPicture replay = ReadPngFile(replay_dir + "/" + picture);
    ASSERT_EQ(live.width, 1024) << picture;
    EXPECT_EQ(replay.width, live.width) << picture;
    EXPECT_EQ(replay.height, live.height) << picture;
    EXPECT_TRUE(replay.rgba == live.rgba) << picture << " differs";
  }
  // What the replay fed the game is, byte for byte, what the recorded run took.
  const std::string text = ReadFile(recording);
  EXPECT_EQ(Body(ReadFile(replay_dir + "/again.rec")), Body(text));

  long ms = 0;
  for (const std::string& state : states) ms += std::stol(state.substr(state.find(' ', 6)));
  std::cout << "recording: " << text.size() << " bytes, " << states.size() << " frames in " << ms
            << " ms of play: " << text.size() * 60000 / std::max(ms, 1L) << " bytes per minute\n";
}

// A recording of the empty game: header, start and two frames.
std::string Recording(const std::string& host = "1.1", const std::string& frames =
                                                           "f20 p0,0 s1024,768 a11 j0 i1 l20\n"
                                                           "f16 i1 l16\n") {
  return "tolvane-recording 1\nhost " + host +
         "\ncommand ./tolvane\nseed 7\nwindow 1024 768\nstart 5\n" + frames + "end\n";
}

TEST(RecordReplay, RecordingsThatCannotBeReplayedAreRefusedWithoutADump) {
  const struct Case {
    std::vector<std::string> args;
    std::string file_text;  // written to x.rec when not empty
    std::string line;
  } cases[] = {
      {{"--replay=absent.rec"}, "", "Cannot replay absent.rec: No such file or directory"},
      {{"--replay=x.rec"},
       "\x89PNG\r\n\x1a\n",
       "Cannot replay x.rec: it is not a recording of this host (no \"tolvane-recording\" line at "
       "its start)"},
      {{"--replay=x.rec"},
       "tolvane-recording 1\nhots 1.1\n",
       "Cannot replay x.rec: its header is damaged: \"hots 1.1\" where \"host VERSION\" belongs "
       "(line 2)"},
      {{"--replay=x.rec"},
       Recording("1.0"),
       "Cannot replay x.rec: it was recorded by version 1.0 of this host, and this is 1.1"},
      {{"--replay=x.rec"},
       Recording("1.1", "f20 i1 l20\nf16 i1 q16\n"),
       "Cannot replay x.rec: line 8 (\"f16 i1 q16\") is damaged: unexpected text after a "
       "frame's tokens"},
      {{"--replay=x.rec", "level2"},
       Recording(),
       "A replay gives the game the arguments it was recorded with: leave \"level2\" off the "
       "command line"},
      {{"--replay-exit"}, "", "--replay-pace and --replay-exit go with --replay=FILE"},
      {{"--replay-writes"}, "", "--replay-writes goes with --replay=FILE"},
      {{"--screenshot-at=shot.png"},
       "",
       "--screenshot-at wants FRAME:FILE, a frame number from 1 on and a file name (for example "
       "--screenshot-at=120:shot.png), not \"shot.png\""},
      {{"--record=no/such/dir/x.rec"},
       "",
       "Cannot record into no/such/dir/x.rec: No such file or "
       "directory"},
      {{"--replay=x.rec", "--record=x.rec"},
       Recording(),
       "Cannot record into x.rec: it is the recording being replayed"},
  };
  for (const Case& c : cases) {
    const std::string dir = MakeGame(kGamePrelude);
    if (!c.file_text.empty()) WriteFile(dir + "/x.rec", c.file_text);
    std::vector<std::string> args = {"--report"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    HostRun run = RunHost(dir, args);
    EXPECT_EQ(run.process.exit_code, 1) << c.line << "\n" << run.process.err;
    EXPECT_EQ(run.With(c.line).size(), 1u) << c.line << "\n" << run.process.err;
    EXPECT_EQ(run.process.err.find("Error at"), std::string::npos) << run.process.err;
    EXPECT_EQ(CountDumps(dir), 0) << c.line;
  }
}

TEST(RecordReplay, AFrameThatAsksForWhatItsRecordLacksEndsTheReplayWithStatusOne) {
  const std::string dir = MakeGame(kGamePrelude);
  // The first frame's record holds no readings, yet the window is there to take them.
  WriteFile(dir + "/x.rec", Recording("1.1", "f20 p0,0 s1024,768 a11 j0 l20\nf16 i1 l16\n"));
  HostRun run = RunHost(dir, {"--noreport", "--replay=x.rec", "--replay-exit"});
  EXPECT_EQ(run.process.exit_code, 1) << run.process.err;
  EXPECT_EQ(run.With("The replay of x.rec departs from the recording in frame 1: the game asked "
                     "for input readings, which the recording does not hold there; live input "
                     "from here on")
                .size(),
            1u)
      << run.process.err;
}

// Prints every key and UI_Loop's milliseconds; ends after STOP_MS of play when that is set, on Q,
// or after 20 s. Its first frame leaves a file "running" for the script that plays it.
const char kLiveGame[] = R"lua(
local frame, total = 0, 0
local stop = tonumber(os.getenv("STOP_MS") or "")
function UI_Loop(ms)
  frame = frame + 1
  if frame == 1 then io.open("running", "w"):close() end
  total = total + ms
  print("loop", frame, ms)
  if (stop and total >= stop) or total > 20000 then TriggerExit() end
end
function UI_Key(name, char, kind)
  print("key", frame, name, kind)
  if name == "q" then TriggerExit() end
end
)lua";

TEST(RecordReplay, AtItsEndAReplayHandsOverToLiveInputWithTheHeldKeysReleased) {
  const std::string game = kGamePrelude + std::string(kLiveGame);
  const std::string dir = MakeGame(game);
  // Right goes down once the game runs (a slow start-up must not eat the play's time) and stays
  // down until the recorded run has ended.
  HostRun recorded = RunHost(dir, {"--noreport", "--record=held.rec"}, Play(R"sh(
while [ ! -f running ]; do sleep 0.05; done
sleep 0.2
xdotool keydown Right
sleep 3
xdotool keyup Right
)sh"),
                             {"STOP_MS=1200"});
  ASSERT_EQ(recorded.process.exit_code, 0) << recorded.process.err;
  // The press and its repeats; no release yet.
  const std::vector<std::string> recorded_keys = recorded.With("key");
  ASSERT_FALSE(recorded_keys.empty()) << recorded.process.err;
  for (const std::string& key : recorded_keys)
    EXPECT_NE(key.find("arrow_right\tpress"), std::string::npos) << key;

  HostRun replayed = RunHost(dir, {"--noreport", "--replay=held.rec"},
                             Play("sleep 4\nxdotool key z\nsleep 0.3\nxdotool key q\n"));
  ASSERT_EQ(replayed.process.exit_code, 0) << replayed.process.err;
  const std::vector<std::string> keys = replayed.With("key");
  ASSERT_GE(keys.size(), recorded_keys.size() + 3) << replayed.process.err;
  EXPECT_TRUE(std::equal(recorded_keys.begin(), recorded_keys.end(), keys.begin()));
  const size_t live = recorded_keys.size();
  EXPECT_NE(keys[live].find("arrow_right\trelease"), std::string::npos) << keys[live];
  EXPECT_NE(keys[live + 1].find("z\tpress"), std::string::npos) << keys[live + 1];
  // The hand-over is in the log, and the game's time goes on from the recorded one.
  const std::vector<std::string> recorded_loops = recorded.With("loop");
  const std::string handover = "The recording held.rec ends after frame " +
                               std::to_string(recorded_loops.size()) + ": live input from here on";
  EXPECT_EQ(replayed.With(handover).size(), 1u) << replayed.process.err;
  const std::vector<std::string> loops = replayed.With("loop");
  ASSERT_GT(loops.size(), recorded_loops.size());
  EXPECT_TRUE(std::equal(recorded_loops.begin(), recorded_loops.end(), loops.begin()));
  for (const std::string& loop : loops)
    EXPECT_LT(std::stoi(loop.substr(loop.rfind('\t') + 1)), 1000) << loop;
}

TEST(RecordReplay, APacedReplayTakesAtLeastTheRecordedTime) {
  const std::string game = kGamePrelude + std::string(kLiveGame);
  const std::string dir = MakeGame(game);
  HostRun recorded = RunHost(dir, {"--noreport", "--record=second.rec"}, "", {"STOP_MS=1000"});
  ASSERT_EQ(recorded.process.exit_code, 0) << recorded.process.err;
  // The log's clock, in seconds, at the first and the last UI_Loop call.
  auto span = [](const HostRun& run) {
    std::vector<double> times;
    std::smatch m;
    const std::regex line("\\[ *[0-9]+f +([0-9.]+)s[^\n]*\\] loop\t");
    for (auto it = std::sregex_iterator(run.process.err.begin(), run.process.err.end(), line);
         it != std::sregex_iterator(); ++it)
      times.push_back(std::stod((*it)[1]));
    return times.size() < 2 ? 0.0 : times.back() - times.front();
  };
  HostRun paced =
      RunHost(dir, {"--noreport", "--replay=second.rec", "--replay-exit", "--replay-pace"});
  ASSERT_EQ(paced.process.exit_code, 0) << paced.process.err;
  EXPECT_EQ(paced.With("loop"), recorded.With("loop"));
  EXPECT_GE(span(paced), span(recorded) - 0.02);
}

// Reads its score from the save folder, adds 10 and writes it back, then ends in frame 3.
const char kScoreGame[] = R"lua(
function wrap_init()
  MakeConfigDirectory()
  local file = io.open(GetConfigDirectory() .. "score", "r")
  local score = file and file:read("*n") or 0
  if file then file:close() end
  print("read", score)
  file = io.open(GetConfigDirectory() .. "score", "w")
  file:write(score + 10)
  file:close()
end
local frames = 0
function UI_Loop() frames = frames + 1 if frames == 3 then TriggerExit() end end
)lua";

TEST(RecordReplay, AReplayWritesIntoACopyOfTheSaveFolderUnlessToldToWrite) {
  const std::string dir = MakeGame(std::string(kGamePrelude) + kScoreGame);
  const std::string score = dir + "/.local/share/Tol Vane/score";  // HOME is the game's folder
  WriteFile(score, "20");
  HostRun recorded = RunHost(dir, {"--noreport", "--record=score.rec"});
  ASSERT_EQ(recorded.process.exit_code, 0) << recorded.process.err;
  ASSERT_EQ(ReadFile(score), "30");

  WriteFile(score, "20");
  HostRun replayed = RunHost(dir, {"--noreport", "--replay=score.rec", "--replay-exit"});
  EXPECT_EQ(replayed.process.exit_code, 0) << replayed.process.err;
  EXPECT_EQ(replayed.With("read\t").size(), 1u);
  EXPECT_EQ(replayed.With("read\t20").size(), 1u) << replayed.process.err;
  EXPECT_EQ(ReadFile(score), "20");
  int left_in_tmp = 0;  // the copy is gone: only the game folder's .keep is there
  if (DIR* tmp = opendir((dir + "/tmp").c_str())) {
    while (dirent* entry = readdir(tmp)) left_in_tmp += entry->d_name[0] != '.';
    closedir(tmp);
  }
  EXPECT_EQ(left_in_tmp, 0);

  HostRun writing =
      RunHost(dir, {"--noreport", "--replay=score.rec", "--replay-exit", "--replay-writes"});
  EXPECT_EQ(writing.process.exit_code, 0) << writing.process.err;
  EXPECT_EQ(ReadFile(score), "30");
}

}  // namespace
