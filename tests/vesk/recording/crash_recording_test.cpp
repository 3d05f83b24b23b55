// A game that crashes while it is recorded: the crash dump names the recording and the frame, the
// recording ends cleanly with that frame, and replaying it reaches the same crash in the same
// frame, in UI_Key (inside the window's frame) and in UI_Loop (after it).
#include <gtest/gtest.h>

#include <regex>

#include "host_run.h"
#include "support/private_display.h"

namespace {

const auto* const gDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayForSuite("CrashRecording"));

// Crashes on the third press of C, in UI_Key or in the UI_Loop call after it.
const char kCrashGame[] = R"lua(
local frame, presses = 0, 0
local in_loop = os.getenv("CRASH_IN") == "loop"
function UI_Loop(ms)
  frame = frame + 1
  if in_loop and presses == 3 then error("crash in UI_Loop at the third C") end
  if frame > 20000 then TriggerExit() end
end
function UI_Key(name, char, kind)
  print("key", frame, name, kind)
  if name == "c" and kind == "press" then presses = presses + 1 end
  if not in_loop and presses == 3 then error("crash in UI_Key at the third C") end
end
)lua";

const char kCrashPlay[] = R"sh(
sleep 0.5
for i in 1 2 3; do xdotool key c; sleep 0.4; done
)sh";

TEST(CrashRecording, TheDumpNamesTheRecordingAndItsReplayCrashesInTheSameFrame) {
  for (const char* where : {"key", "loop"}) {
    SCOPED_TRACE(where);
    const std::string env = std::string("CRASH_IN=") + where;
    const std::string game = kGamePrelude + std::string(kCrashGame);
    const std::string dir = MakeGame(game);
    const std::string recording = dir + "/crash.rec";
    HostRun recorded = RunHost(dir, {"--report", "--record=" + recording}, Play(kCrashPlay), {env});
    ASSERT_EQ(recorded.process.exit_code, 1) << recorded.process.err;
    std::smatch crash;
    const std::string err = recorded.process.err;
    ASSERT_TRUE(std::regex_search(err, crash,
                                  std::regex("Crash in frame ([0-9]+) of the recording (.*)\n")))
        << err;
    EXPECT_EQ(crash[2], recording);
    const std::string frame = crash[1];
    // The dump holds that line; the recording ends with the crash's frame.
    std::smatch dump;
    ASSERT_TRUE(std::regex_search(err, dump, std::regex("Wrote debug dump to ([^\n]+)\n"))) << err;
    EXPECT_NE(ReadFile(dump[1]).find("Crash in frame " + frame + " of the recording " + recording),
              std::string::npos);
    const std::string text = ReadFile(recording);
    EXPECT_EQ(text.substr(text.size() - frame.size() - 7), "crash " + frame + "\n");

    const std::string replay_dir = MakeGame(game);
    HostRun replayed =
        RunHost(replay_dir, {"--report", "--replay=" + recording, "--replay-exit"}, "", {env});
    EXPECT_EQ(replayed.process.exit_code, 1) << replayed.process.err;
    EXPECT_NE(replayed.process.err.find("Crash in frame " + frame + " of the replay of " +
                                        recording + "\n"),
              std::string::npos)
        << replayed.process.err;
    EXPECT_EQ(replayed.With("key"), recorded.With("key"));
    const std::string error = std::string("crash in UI_") + (where[0] == 'k' ? "Key" : "Loop");
    EXPECT_NE(replayed.process.err.find(error), std::string::npos) << replayed.process.err;
    EXPECT_EQ(CountDumps(replay_dir), 1);
  }
}

}  // namespace
