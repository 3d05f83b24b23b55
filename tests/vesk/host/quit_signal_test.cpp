// Ctrl+C in the terminal (SIGINT to the process) and SIGTERM end a game as closing its window
// does: the state is handed over, the script state closes, the sounds stop, status 0. A second one
// while that shutdown hangs ends the process at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sndfile.h>

#include "support/game_runner.h"
#include "support/sound_files.h"

namespace {

// A game that plays a sound over and over, says when it runs and when the host asks for its
// state; `hand_over` is the body of fuckshit.
std::string QuitGame(const std::string& hand_over) {
  return std::string(kGamePrelude) + R"lua(
function wrap_init() ControlSound_Core("beep", 1, true) end
local first = true
function UI_Loop(ms) if first then print("running") first = false end end
function fuckshit()
  print("handing over")
)lua" + hand_over +
         "\nend\n";
}

RunningProcess* StartGame(const std::string& wrap_lua) {
  const std::string dir = MakeGameDir(
      wrap_lua, {{"data/beep.wav", EncodeTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 2205)}},
      false);
  return new RunningProcess({TolvaneExe(), "--noreport"}, dir, GameEnvironment(dir));
}

TEST(QuitSignal, EndsTheGameThroughTheNormalShutdown) {
  for (int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    std::unique_ptr<RunningProcess> game(StartGame(QuitGame("return 'state'")));
    ASSERT_TRUE(game->WaitForText("running", 20000)) << game->err();
    ASSERT_EQ(kill(game->pid(), signal_number), 0);
    const ProcessResult result = game->Finish(20000);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const std::vector<std::string> messages = LogMessages(result.err);
    const auto at = [&](const std::string& text) {
      return std::find(messages.begin(), messages.end(), text) - messages.begin();
    };
    EXPECT_LT(at("handing over"), at("lua closed"));
    EXPECT_LT(at("lua closed"), at("exiting"));
    EXPECT_LT(at("exiting"), long(messages.size())) << result.err;
  }
}

TEST(QuitSignal, ASecondCtrlCEndsAShutdownThatHangsAtOnce) {
  std::unique_ptr<RunningProcess> game(StartGame(QuitGame("while true do end")));
  ASSERT_TRUE(game->WaitForText("running", 20000)) << game->err();
  ASSERT_EQ(kill(game->pid(), SIGINT), 0);
  ASSERT_TRUE(game->WaitForText("handing over", 20000)) << game->err();
  ASSERT_EQ(kill(game->pid(), SIGINT), 0);
  const ProcessResult result = game->Finish(2000);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.signal, SIGINT) << result.err;
}

}  // namespace
