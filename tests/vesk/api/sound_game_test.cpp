// The sound functions in a game run by the real host.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <regex>

#include "support/game_runner.h"
#include "support/sound_files.h"

namespace {

// Runs short games through the real host with RunGame, each given a data/beep.wav tone, and checks
// exit codes and logged lines. The games play, hold and stop sounds, and load once for two volumes
// that quantise alike. A missing sound ends the run with exit code 1, a driver setting naming no
// real driver makes the game run silent, and wrong arguments give a script error.
std::map<std::string, std::string> BeepFiles() {
  return {{"data/beep.wav", EncodeTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 2205)}};
}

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
  // type() prints userdata, so ControlSound_Core returns a userdata. The second Stop must not fail
  // the run.
  EXPECT_TRUE(Logged(run, "userdata")) << run.process.err;
}

TEST(SoundGame, SoundsLoadThroughTheSystemsSoundManager) {
  GameRun run = RunGame(R"lua(
function wrap_init() PlaySound_Core("beep", 0.5) PlaySound_Core("beep", 0.49) TriggerExit() end
)lua",
                        BeepFiles());
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  // ".caf" and ".ogg" are missing, the ".wav" loads once for both volumes.
  EXPECT_EQ(std::count(run.messages.begin(), run.messages.end(), "SSLA 0, 1"), 2)
      << run.process.err;
  EXPECT_EQ(std::count(run.messages.begin(), run.messages.end(), "SSLB 0, 0"), 1)
      << run.process.err;
}

TEST(SoundGame, MissingSoundIsFatalWithASoundSystem) {
  GameRun run = RunGame(R"lua(
function wrap_init() PlaySound_Core("absent", 1.0) end
)lua",
                        BeepFiles());
  EXPECT_EQ(run.process.exit_code, 1);
  auto missing =
      std::find(run.messages.begin(), run.messages.end(), "Cannot find sound effect absent");
  ASSERT_NE(missing, run.messages.end()) << run.process.err;
  // The failed check must come after the missing-sound message, so the search starts there.
  EXPECT_TRUE(std::any_of(missing, run.messages.end(), [](const std::string& m) {
    return std::regex_match(m, std::regex("Error at vesk/sound_api\\.cpp:[0-9]+ - 0"));
  })) << run.process.err;
}

TEST(SoundGame, WithoutASoundDeviceGamesRunSilent) {
  GameRun run = RunGame(R"lua(
function wrap_init()
  PlaySound_Core("absent", 1.0)
  PlaySound_Core("beep", 1.0)
  local held = ControlSound_Core("beep", 1.0, true)
  held:Stop()
  TriggerExit()
end
)lua",
                        BeepFiles(), {}, false, {"ALSOFT_DRIVERS=no-such-driver"});
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "Sound driver capability checking failed")) << run.process.err;
  EXPECT_TRUE(Logged(run, "Cannot find sound effect absent")) << run.process.err;
  // beep exists but is reported missing twice, once per request, since without a device nothing
  // loads.
  EXPECT_EQ(std::count(run.messages.begin(), run.messages.end(), "Cannot find sound effect beep"),
            2)
      << run.process.err;
}

TEST(SoundGame, WrongArgumentsAreAScriptError) {
  GameRun run = RunGame(R"lua(
function wrap_init() PlaySound_Core("beep") end
)lua",
                        BeepFiles());
  EXPECT_EQ(run.process.exit_code, 1);
  // The script error names the function that was called with too few arguments.
  EXPECT_NE(run.process.err.find("PlaySound_Core"), std::string::npos) << run.process.err;
}

}  // namespace
