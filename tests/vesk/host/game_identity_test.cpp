// What a game sets about itself in vesk/settings or on the command line: the window's title,
// size and icon and the save folder, each the host's own where the game sets none; values that
// cannot serve end the program with one clear line.
#include <gtest/gtest.h>

#include <sstream>

#include "support/game_runner.h"
#include "support/image_files.h"

namespace {

// Says what the game sees.
const std::string kReport = R"lua(
function wrap_init() print("size", GetScreenX(), GetScreenY(), "saves", GetConfigDirectory()) end
)lua";
// ...and ends after its first frame.
const std::string kReportAndEnd = kReport + "function UI_Loop() TriggerExit() end\n";

struct Seen {
  std::string title;
  std::string size;
  std::string saves;
  std::string icon;  // the window's _NET_WM_ICON as xprop prints it
};

// Runs a game with the settings file `settings` and the extra arguments, reading its window's
// title and icon from the X server while it runs.
Seen RunIdentifiedGame(const std::string& settings, const std::vector<std::string>& args = {}) {
  RgbaPicture red{2, 2, std::vector<unsigned char>(16)};
  for (int i = 0; i < 4; ++i) red.rgba[i * 4] = 255, red.rgba[i * 4 + 3] = 255;
  const std::string dir = MakeGameDir(kReport + R"lua(
local frames = 0
function UI_Loop() frames = frames + 1 if frames == 200 then TriggerExit() end end
)lua",
                                      {{"vesk/settings", settings}});
  EXPECT_TRUE(WritePngFile(dir + "/data/red.png", red));
  std::vector<std::string> argv = {TolvaneExe(), "--noreport"};
  argv.insert(argv.end(), args.begin(), args.end());
  RunningProcess host(argv, dir, GameEnvironment(dir, {"XDG_DATA_HOME=" + dir + "/share"}));
  Seen seen;
  EXPECT_TRUE(host.WaitForText("\tsaves\t", 20000)) << host.err();
  for (const std::string& message : LogMessages(host.err()))
    if (message.compare(0, 5, "size\t") == 0) {
      const size_t saves = message.find("\tsaves\t");
      seen.size = message.substr(5, saves - 5);
      seen.saves = message.substr(saves + 7);
    }
  // The game's window, the one that has a name (SDL makes others for its own use).
  ProcessResult ids =
      RunProcess({"/usr/bin/xdotool", "search", "--sync", "--pid", std::to_string(host.pid())});
  std::istringstream lines(ids.out);
  for (std::string id; std::getline(lines, id) && seen.title.empty();) {
    const std::string properties = RunProcess({"/usr/bin/xprop", "-id", id, "-f", "_NET_WM_ICON",
                                               "32c", "=$0+\\n", "_NET_WM_NAME", "_NET_WM_ICON"})
                                       .out;
    const std::string name_key = "_NET_WM_NAME(UTF8_STRING) = \"";
    const size_t name = properties.find(name_key);
    if (name == std::string::npos) continue;
    const size_t start = name + name_key.size();
    seen.title = properties.substr(start, properties.find("\"\n", start) - start);
    seen.icon = properties;
  }
  ProcessResult ended = host.Finish(30000);
  EXPECT_EQ(ended.exit_code, 0) << ended.err;
  seen.saves = seen.saves.substr(seen.saves.find("/share/") + 7);
  return seen;
}

TEST(GameIdentity, TheSettingsFileSetsTitleSizeIconAndSaveFolderAndTheCommandLineWins) {
  Seen own = RunIdentifiedGame("");
  EXPECT_EQ(own.title, "Tol Vane");
  EXPECT_EQ(own.size, "1024\t768");
  EXPECT_EQ(own.saves, "Tol Vane/");

  const std::string settings =
      "title=Snake on a Plane\nwidth=640\nheight=480\nsave_folder=snake\nicon=red.png\n";
  Seen set = RunIdentifiedGame(settings);
  EXPECT_EQ(set.title, "Snake on a Plane");
  EXPECT_EQ(set.size, "640\t480");
  EXPECT_EQ(set.saves, "snake/");
  // 32 x 32 of opaque red, as ARGB numbers; the host's own icon is not one colour.
  EXPECT_NE(set.icon.find("32, 32, 4294901760, 4294901760"), std::string::npos) << set.icon;
  EXPECT_EQ(own.icon.find("32, 32, 4294901760, 4294901760"), std::string::npos) << own.icon;

  Seen given = RunIdentifiedGame(settings, {"--title=Other", "--save_folder=other"});
  EXPECT_EQ(given.title, "Other");
  EXPECT_EQ(given.saves, "other/");
}

TEST(GameIdentity, ValuesThatCannotServeEndTheGameWithOneLine) {
  struct Case {
    std::string settings;
    std::string line;
  } cases[] = {
      {"save_folder=../elsewhere\n",
       "The save folder \"../elsewhere\" cannot be used: it must be a folder's name, without "
       "\"/\" or \"\\\", and neither \".\" nor \"..\""},
      {"save_folder=..\n",
       "The save folder \"..\" cannot be used: it must be a folder's name, without \"/\" or "
       "\"\\\", and neither \".\" nor \"..\""},
      {"width=50\n", "The window cannot be 50 x 768 pixels: each side must be from 128 to 16384"},
      {"height=100000\n",
       "The window cannot be 1024 x 100000 pixels: each side must be from 128 to 16384"},
  };
  for (const Case& c : cases) {
    GameRun run = RunGame(kReportAndEnd, {{"vesk/settings", c.settings}});
    EXPECT_EQ(run.process.exit_code, 1) << c.settings << run.process.err;
    EXPECT_TRUE(Logged(run, c.line)) << c.settings << run.process.err;
  }
}

TEST(GameIdentity, AGameWhoseIconDoesNotLoadKeepsTheHostsAndSaysSo) {
  GameRun run = RunGame(kReportAndEnd, {{"vesk/settings", "icon=missing.png\n"}});
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run,
                     "The icon data/missing.png did not load as a picture: the window "
                     "keeps the host's icon"))
      << run.process.err;
}

}  // namespace
