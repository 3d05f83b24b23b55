// A game that crashes while it is recorded: the crash dump names the recording and the frame, the
// recording ends cleanly with that frame, and replaying it reaches the same crash in the same
// frame: a script error in UI_Key (inside the window's frame) and in UI_Loop (after it), and a
// fault, which the crash handler meets inside a signal handler.
#include <gtest/gtest.h>

#include <regex>

#include "support/private_display.h"
#include "vesk/record/host_run.h"

namespace {

const auto* const gDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayForSuite("CrashRecording"));

// Crashes on the third press of C: a script error in UI_Key or in the UI_Loop call after it, or
// a write through a null pointer in UI_Key.
const char kCrashGame[] = R"lua(
local frame, presses = 0, 0
local crash_in = os.getenv("CRASH_IN")
function UI_Loop(ms)
  frame = frame + 1
  if crash_in == "loop" and presses == 3 then error("crash in UI_Loop at the third C") end
  if frame > 20000 then TriggerExit() end
end
function UI_Key(name, char, kind)
  print("key", frame, name, kind)
  if name == "c" and kind == "press" then presses = presses + 1 end
  if presses < 3 then return end
  if crash_in == "key" then error("crash in UI_Key at the third C") end
  if crash_in == "fault" then require("ffi").cast("int*", 0)[0] = 3 end
end
)lua";

const char kCrashPlay[] = R"sh(
sleep 0.5
for i in 1 2 3; do xdotool key c; sleep 0.4; done
)sh";

TEST(CrashRecording, TheDumpNamesTheRecordingAndItsReplayCrashesInTheSameFrame) {
  const struct {
    const char* where;
    const char* error;  // in the log of both runs
  } kCases[] = {{"key", "crash in UI_Key at the third C"},
                {"loop", "crash in UI_Loop at the third C"},
                {"fault", "SIGSEGV (Segmentation fault) at address 0x0"}};
  for (const auto& [where, error] : kCases) {
    SCOPED_TRACE(where);
    const std::string env = std::string("CRASH_IN=") + where;
    const std::string game = kGamePrelude + std::string(kCrashGame);
    const std::string dir = MakeGame(game);
    const std::string recording = dir + "/crash.rec";
    HostRun recorded = RunHost(dir, {"--report", "--record=" + recording}, Play(kCrashPlay), {env});
    ASSERT_EQ(recorded.process.exit_code, 1) << recorded.process.err;
    const std::string err = recorded.process.err;
    EXPECT_NE(err.find(error), std::string::npos) << err;
    std::smatch crash;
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
    EXPECT_NE(replayed.process.err.find(error), std::string::npos) << replayed.process.err;
    EXPECT_EQ(CountDumps(replay_dir), 1);
  }
}

}  // namespace
