// A game made with --new and run from another folder with --game by an installed host, and the
// clear errors of a folder that cannot be used.
#include <gtest/gtest.h>

#include <memory>

#include "support/game_runner.h"
#include "support/private_display.h"

namespace {

// Esc reaches the game's window only where no other window takes the focus.
const auto* const gNewGameDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayForSuite("NewGame"));

// Installs the build into a fresh prefix as `cmake --install` does; returns the prefix.
std::string InstallHost() {
  const std::string prefix = MakeTempDir();
  ProcessResult r =
      RunProcess({"/usr/bin/env", "cmake", "--install", TOLVANE_BUILD_DIR, "--prefix", prefix});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  return prefix;
}

TEST(NewGame, RunsFromAnotherFolderWithTheInstalledHostAndEscEndsIt) {
  const std::string tolvane = InstallHost() + "/bin/tolvane";
  EXPECT_TRUE(FileExists(tolvane));
  const std::string home = MakeTempDir();

  // "~" as a shell leaves it after "--new=".
  ProcessResult made = RunProcess({tolvane, "--new=~/games/first"}, "/", {"HOME=" + home});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const std::string game = home + "/games/first";
  EXPECT_TRUE(FileExists(game + "/data/wrap.lua"));
  // The game is itself: its folder's name is its window's title and its save folder's.
  const std::string settings = ReadFile(game + "/vesk/settings");
  EXPECT_NE(settings.find("\ntitle=first\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\nsave_folder=first\n"), std::string::npos) << settings;
  EXPECT_NE(made.out.find(tolvane + " --game=" + game + " --watch"), std::string::npos) << made.out;

  // Neither the game nor the working folder has a font: the installed one serves.
  RunningProcess host({tolvane, "--noreport", "--game=" + game}, MakeTempDir(),
                      {"ALSOFT_DRIVERS=null", "TMPDIR=" + home});
  EXPECT_TRUE(host.WaitForText("] The new game runs: edit data/wrap.lua and save\n", 20000))
      << host.err();
  RunProcess({"/usr/bin/xdotool", "key", "Escape"});
  ProcessResult ran = host.Finish(30000);
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
}

TEST(GameFolders, AFolderThatCannotBeUsedEndsWithOneClearLineAndStatusOne) {
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/full/notes.txt", "mine");
  WriteFile(dir + "/file", "not a folder");
  WriteFile(dir + "/empty/.keep", "");
  struct Case {
    std::string option;
    std::string line;
  } cases[] = {
      {"--game=" + dir + "/missing",
       "Cannot run the game in " + dir + "/missing: No such file or directory"},
      {"--game=" + dir + "/file", "Cannot run the game in " + dir + "/file: Not a directory"},
      {"--game=" + dir + "/full", "Cannot run the game in " + dir +
                                      "/full: it holds no data/wrap.lua, the script a game "
                                      "starts with (tolvane --new=DIR makes a new game)"},
      {"--new=" + dir + "/full",
       "Cannot make a new game in " + dir + "/full: the folder exists and is not empty"},
      {"--new=" + dir + "/empty",
       "Cannot make a new game in " + dir + "/empty: the folder exists and is not empty"},
      {"--new=" + dir + "/file",
       "Cannot make a new game in " + dir + "/file: it exists and is not a folder"},
  };
  for (const Case& c : cases) {
    ProcessResult r = RunProcess({TolvaneExe(), c.option}, dir, {"TMPDIR=" + dir});
    EXPECT_EQ(r.exit_code, 1) << c.option << r.err;
    const std::vector<std::string> messages = LogMessages(r.err);
    ASSERT_FALSE(messages.empty()) << c.option << r.err;
    EXPECT_EQ(messages.back(), c.line) << r.err;
    EXPECT_EQ(r.err.find("Error at"), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadFile(dir + "/full/notes.txt"), "mine");
  EXPECT_FALSE(FileExists(dir + "/full/data"));
}

}  // namespace
