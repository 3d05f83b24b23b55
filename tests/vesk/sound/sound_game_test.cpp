// The sound functions in a game run by the real host.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "support/sound_files.h"
#include "vesk/script/game_runner.h"

namespace {

// Each test gets the same single file, data/beep.wav, encoded as 16-bit PCM WAV, so both scripts
// play from identical data.
std::map<std::string, std::string> BeepFiles() {
  return {{"data/beep.wav", EncodeTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 2205)}};
}

// Stop is called twice on the held sound, so a repeated Stop must not end the run with an error;
// type(held) prints userdata, which is checked below.
TEST(SoundGame, ScriptsPlayHoldAndStopSounds) {
  GameRun run = RunGame(R"lua(
function wrap_init()
  PlaySound_Core("beep", 0.5)
  local held = ControlSound_Core("beep", 1.0, true)
  print(type(held))
  held:Stop()
  held:Stop()
  TriggerExit()
end
)lua",
                        BeepFiles());
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "userdata")) << run.process.err;
}

// PlaySound_Core is called without the number the test above passes, which must end the run with
// exit code 1 and an error naming the function.
TEST(SoundGame, WrongArgumentsAreAScriptError) {
  GameRun run = RunGame(R"lua(
function wrap_init() PlaySound_Core("beep") end
)lua",
                        BeepFiles());
  EXPECT_EQ(run.process.exit_code, 1);
  EXPECT_NE(run.process.err.find("PlaySound_Core"), std::string::npos) << run.process.err;
}

}  // namespace
