// What the player did reaches the game with its timing, whatever the frame rate: real key presses
// (xdotool, on a display of the game's own) while every frame of the game takes 1.5 s give the
// same key events as at full speed: taps 300 ms apart are two presses, a hold of just over
// 500 ms repeats once, taps 100 ms apart make a double press.
#include <gtest/gtest.h>

#include "support/game_runner.h"

namespace {

// The game starts the gestures in the background at its third frame, then sleeps through each
// frame for the time the environment asks; it ends one frame after the last key.
const char kGame[] = R"lua(
local frame_ms = tonumber(os.getenv("FRAME_MS"))
local frames, done = 0, nil
function UI_Key(name, char, kind)
  if name == "b" or name == "c" or name == "d" or name == "e" then print("key", name, kind) end
  if name == "e" and kind == "release" then done = frames end
end
function UI_Loop(ms)
  frames = frames + 1
  if frames == 3 then
    print("focus", WindowInFocus())
    os.execute("xdotool key b sleep 0.3 key b sleep 0.4 keydown c sleep 0.5 keyup c " ..
               "sleep 0.4 key d sleep 0.1 key d sleep 0.3 key e &")
  end
  if frame_ms > 0 then os.execute("sleep " .. frame_ms / 1000) end
  if done and frames > done then TriggerExit() end
  if frames > 20000 then print("timed out") TriggerExit() end
end
)lua";

// The frame time in ms: each case is a test of its own, so that the two games run side by side.
class KeyTiming : public ::testing::TestWithParam<int> {};

TEST_P(KeyTiming, SlowFramesGiveTheEventsOfFullSpeed) {
  GameRun run = RunGame(kGame, {}, {}, true, {"FRAME_MS=" + std::to_string(GetParam())});
  ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
  ASSERT_TRUE(Logged(run, "focus\ttrue")) << run.process.err;
  std::vector<std::string> keys;
  for (const std::string& m : run.messages)
    if (m.compare(0, 4, "key\t") == 0) keys.push_back(m.substr(4));
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "b\tpress", "b\trelease", "b\tpress", "b\trelease",  // 300 ms apart
                      "c\tpress", "c\tpress_repeat", "c\trelease",         // held 500 ms
                      "d\tpress", "d\trelease", "d\tpress_double", "d\trelease", "e\tpress",
                      "e\trelease"}))
      << run.process.err;
}

INSTANTIATE_TEST_SUITE_P(FrameMs, KeyTiming, ::testing::Values(1500, 0));

}  // namespace
