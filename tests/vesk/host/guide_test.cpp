// Every Lua example of docs/scripting.md runs as a game of its own for a few frames, without an
// error, and logs what its "--> text" comments say; its shell commands run as a developer
// would type them, with the host installed from this build.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>

#include "support/game_runner.h"
#include "support/private_display.h"

namespace {

const std::string kSource = TOLVANE_SOURCE_DIR;

// The game that a command starts is ended with a real Esc, which needs the focus.
const auto* const gCommandsDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayForSuite("GuideCommands"));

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

// The lines of the guide's ```sh blocks, without their comments.
std::vector<std::string> ShellCommands() {
  std::vector<std::string> commands;
  std::istringstream guide(ReadFile(kSource + "/docs/scripting.md"));
  std::string line;
  bool open = false;
  while (std::getline(guide, line)) {
    if (line == "```sh" || (open && line == "```")) {
      open = !open;
    } else if (open) {
      commands.push_back(line.substr(0, line.find("  #")));
    }
  }
  return commands;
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
    // An example of the standard library defines only what it needs, as a game would.
    const bool uses_library = example.code.find("require(\"tolvane\")") != std::string::npos;
    GameRun run = RunGame(example.code + kHarness, assets, {}, false,
                          {"HOME=" + home, "XDG_DATA_HOME="}, !uses_library);
    EXPECT_EQ(run.process.exit_code, 0) << example.code << run.process.err;
    for (const std::string& text : example.expected)
      EXPECT_TRUE(Logged(run, text)) << text << "\n" << run.process.err;
  }
}

// In a fresh home, from a folder where `build` is this build: commands that run a game are
// ended with Esc once the game logged its first line; the others (packaging one among them)
// must succeed.
TEST(GuideCommands, RunAsWrittenWithTheHostInstalledFromThisBuild) {
  const std::vector<std::string> commands = ShellCommands();
  ASSERT_GE(commands.size(), 3u);
  const std::string home = MakeTempDir();
  const std::string work = MakeTempDir();
  ASSERT_EQ(symlink(TOLVANE_BUILD_DIR, (work + "/build").c_str()), 0);
  const std::vector<std::string> env = {"HOME=" + home,
                                        "PATH=" + home + "/.local/bin:" + std::getenv("PATH"),
                                        "ALSOFT_DRIVERS=null", "TMPDIR=" + home};
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const std::vector<std::string> argv = {"/bin/bash", "-c", command};
    if (command.find("--game=") == std::string::npos ||
        command.find("--package=") != std::string::npos) {
      ProcessResult r = RunProcess(argv, work, env);
      EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
      continue;
    }
    RunningProcess game(argv, work, env);
    EXPECT_TRUE(game.WaitForText("] The new game runs: edit data/wrap.lua and save\n", 20000))
        << game.err();
    RunProcess({"/usr/bin/xdotool", "key", "Escape"});
    ProcessResult r = game.Finish(30000);
    EXPECT_EQ(r.exit_code, 0) << r.err;
  }
}

}  // namespace
