// A call into the scripts that runs on and on, for a player (without --watch): the log names it
// once and the game waits for it; a long load that ends in time is no stuck call.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/game_runner.h"

namespace {

TEST(StuckCall, OneLineNamesTheCallbackAndLineAndTheGameWaitsForTheCall) {
  // wrap_init loads for 1 to 2 s, within the limit; the first UI_Loop runs 4 to 5 s, past it,
  // in a loop the JIT compiles (it reads the clock only every 100000 turns). Wall-clock seconds
  // (os.time), as the limit counts them: a busy machine gives a loop less of the processor.
  GameRun run = RunGame(R"lua(
local function busy(seconds)
  local start, turns = os.time(), 0
  repeat turns = turns + 1 until turns % 100000 == 0 and os.time() - start >= seconds
end
function wrap_init() busy(2) print("loaded") end
function UI_Loop(ms)
  busy(5)
  print("UI_Loop returned")
  TriggerExit()
end
)lua");
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "loaded"));
  EXPECT_TRUE(Logged(run, "UI_Loop returned"));
  const auto stuck = [](const std::string& m) { return m.find("has been running") != m.npos; };
  EXPECT_EQ(std::count_if(run.messages.begin(), run.messages.end(), stuck), 1) << run.process.err;
  const std::string kLoopLine = "data/wrap.lua:13";  // after the prelude's 10 lines
  EXPECT_TRUE(
      Logged(run, "UI_Loop has been running for 3 s without returning; it was at " + kLoopLine))
      << run.process.err;
}

}  // namespace
