// Every Lua example of docs/scripting.md runs as a game of its own for a few frames, without an
// error, and logs what its "--> text" comments say.
#include <gtest/gtest.h>

#include <dirent.h>

#include "game_runner.h"

namespace {

const std::string kSource = TOLVANE_SOURCE_DIR;

struct Example {
  int line;                            // where its code starts in the guide
  std::string code;
  std::vector<std::string> expected;   // log messages its "--> " comments name
};

std::vector<Example> GuideExamples() {
  std::vector<Example> examples;
  std::istringstream guide(ReadFile(kSource + "/docs/scripting.md"));
  std::string line;
  Example* open = nullptr;
  for (int number = 1; std::getline(guide, line); ++number) {
    if (!open && line == "```lua") {
      examples.push_back({number + 1, "", {}});
      open = &examples.back();
    } else if (open && line == "```") {
      open = nullptr;
    } else if (open) {
      open->code += line + "\n";
      const size_t arrow = line.find(" --> ");
      if (arrow != std::string::npos) open->expected.push_back(line.substr(arrow + 5));
    }
  }
  return examples;
}

// The demo's pictures and sounds, which the examples use.
std::map<std::string, std::string> DemoAssets() {
  std::map<std::string, std::string> files;
  for (const char* name : {"orb.png", "tile.png", "blip.wav", "hum.wav"})
    files[std::string("data/demo/") + name] = ReadFile(kSource + "/data/demo/" + name);
  return files;
}

// Appended to each example: a few frames, then the end.
const char kHarness[] = R"lua(
local example_loop = UI_Loop
local harness_frames = 0
function UI_Loop(ms)
  example_loop(ms)
  harness_frames = harness_frames + 1
  if harness_frames == 5 then TriggerExit() end
end
)lua";

TEST(Guide, EveryExampleRunsAndLogsWhatItSays) {
  const std::vector<Example> examples = GuideExamples();
  ASSERT_GE(examples.size(), 10u);
  const std::map<std::string, std::string> assets = DemoAssets();
  for (const Example& example : examples) {
    SCOPED_TRACE("docs/scripting.md:" + std::to_string(example.line));
    const std::string home = MakeTempDir();
    GameRun run = RunGame(example.code + kHarness, assets, {}, false,
                          {"HOME=" + home, "XDG_DATA_HOME="});
    EXPECT_EQ(run.process.exit_code, 0) << example.code << run.process.err;
    for (const std::string& text : example.expected)
      EXPECT_TRUE(Logged(run, text)) << text << "\n" << run.process.err;
  }
}

}  // namespace
