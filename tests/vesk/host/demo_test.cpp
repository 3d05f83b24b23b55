// The shipped demo game played for a few hundred frames with real key presses and clicks, an F12
// reload in the middle, and OpenAL's wave-file driver as its sound device; and the messages a
// game developer's first mistakes get.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <set>

#include "support/game_runner.h"
#include "support/image_files.h"
#include "support/sound_files.h"

namespace {

const std::string kSource = TOLVANE_SOURCE_DIR;

// The demo's own files, keyed by their path in a game directory.
std::map<std::string, std::string> DemoFiles() {
  std::map<std::string, std::string> files;
  DIR* dir = opendir((kSource + "/data/demo").c_str());
  EXPECT_NE(dir, nullptr);
  while (dirent* entry = dir ? readdir(dir) : nullptr) {
    const std::string name = entry->d_name;
    if (name[0] != '.') files["data/demo/" + name] = ReadFile(kSource + "/data/demo/" + name);
  }
  if (dir) closedir(dir);
  return files;
}

std::vector<std::string> FilesIn(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(dir);
  }
  return names;
}

// Distinct colours among a grid of sample points: a blank or one-colour picture has one or two.
int DistinctColours(const RgbaPicture& picture) {
  std::set<std::vector<unsigned char>> colours;
  for (int y = 4; y < picture.height; y += 37)
    for (int x = 4; x < picture.width; x += 41)
      colours.insert(std::vector<unsigned char>(picture.At(x, y), picture.At(x, y) + 3));
  return int(colours.size());
}

// Appended to the demo's wrap.lua: drives it through the window with xdotool, frame by frame,
// and reloads it with F12 once. The phase survives the reload in a file.
const char kHarness[] = R"lua(
local demo_loop = UI_Loop
local frames = 0
local function read(name) local f = io.open(name) if not f then return nil end local s = f:read("*a") f:close() return s end
local function write(name, s) local f = io.open(name, "w") f:write(s) f:close() end
local phase = tonumber(read("phase.txt") or "0")
local window = "$(xdotool search --name 'Tol Vane' | head -n 1)"
function UI_Loop(ms)
  demo_loop(ms)
  frames = frames + 1
  if phase == 0 then
    if frames == 5 then
      os.execute("xdotool mousemove --window " .. window .. " 300 300 click 1")
      os.execute("xdotool key m space e p s")
      os.execute("xdotool keydown Right")
    end
    if frames == 60 then os.execute("xdotool keyup Right") end
    if frames == 150 then ScreenshotTo("before.png") end
    if frames == 160 then write("phase.txt", "1") os.execute("xdotool key F12") end
  elseif frames == 100 then
    ScreenshotTo("after.png")
    TriggerExit()
  end
  if frames > 4000 then print("harness: timed out") TriggerExit() end
end
)lua";

TEST(Demo, PlaysReloadsWithItsStateSoundsAndSavesScreenshots) {
  const std::string home = MakeTempDir();
  const std::string sound_dir = MakeTempDir();
  WriteFile(sound_dir + "/alsoft.conf", "[general]\ndrivers=wave\n[wave]\nfile=" + sound_dir +
                                            "/mixed.wav\n");
  GameRun run = RunGame(ReadFile(kSource + "/data/wrap.lua") + kHarness, DemoFiles(), {}, true,
                        {"HOME=" + home, "XDG_DATA_HOME=", "ALSOFT_DRIVERS=wave",
                         "ALSOFT_CONF=" + sound_dir + "/alsoft.conf"});
  ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_FALSE(Logged(run, "harness: timed out")) << run.process.err;

  // The state handed across F12: one burst, hum on, effect off, perf bars on, moved right.
  std::string restored;
  for (const std::string& m : run.messages)
    if (m.rfind("demo: restored ", 0) == 0) restored = m;
  ASSERT_FALSE(restored.empty()) << run.process.err;
  for (const char* part : {"bursts=n1", "hum=btrue", "effect=bfalse", "perfbars=btrue"})
    EXPECT_NE(restored.find(part), std::string::npos) << part << " in " << restored;
  std::smatch x;
  ASSERT_TRUE(std::regex_search(restored, x, std::regex("x=n([0-9.]+)"))) << restored;
  EXPECT_GT(std::stod(x[1]), 700);

  // S saved a screenshot into the configuration directory.
  const std::vector<std::string> shots = FilesIn(home + "/.local/share/Tol Vane");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].rfind("screenshot-", 0), 0u) << shots[0];
  for (const char* name : {"before.png", "after.png"}) {
    RgbaPicture picture = ReadPngFile(run.dir + "/" + name);
    ASSERT_EQ(picture.width, 1024) << name;
    EXPECT_GT(DistinctColours(picture), 20) << name;
    EXPECT_EQ(picture.At(500, 400)[3], 255) << name << " is opaque";
  }

  // The blips and the hum reached the sound device.
  const std::vector<float> mixed = ReadSoundFile(sound_dir + "/mixed.wav");
  ASSERT_FALSE(mixed.empty());
  EXPECT_GT(Peak(mixed), 0.1f);
}

TEST(FirstRun, WithoutASoundDeviceTheGameRunsSilentAndSaysSo) {
  GameRun run = RunGame(R"lua(
function wrap_init() PlaySound_Core("no/such/sound", 1) TriggerExit() end
)lua",
                        {}, {}, false, {"ALSOFT_DRIVERS=no-such-driver"});
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "No sound device could be opened (the lines above say why): the game "
                          "runs silent"))
      << run.process.err;
  EXPECT_TRUE(Logged(run, "Cannot find sound effect no/such/sound")) << run.process.err;
}

// True when `text` matches `pattern`, in which each '*' stands for any run of characters.
bool Glob(const std::string& pattern, const std::string& text) {
  const size_t star = pattern.find('*');
  if (star == std::string::npos) return pattern == text;
  if (text.compare(0, star, pattern, 0, star) != 0) return false;
  for (size_t from = star; from <= text.size(); ++from)
    if (Glob(pattern.substr(star + 1), text.substr(from))) return true;
  return false;
}

// The first mistakes: each ends in the fatal path with the log saying what to do.
TEST(FirstRun, MissingScriptSyntaxErrorMissingFontAndNoDisplaySayWhatIsWrong) {
  const std::string kGame = "function generic_wrap(f, ...) return f(...) end";
  struct Case {
    std::map<std::string, std::string> files;
    bool with_font;
    std::vector<std::string> lines;  // in this order, among the messages
    std::vector<std::string> env = {};
  } cases[] = {
      {{}, true,
       {"cannot open data/wrap.lua: No such file or directory",
        "The game's scripts did not run: data/wrap.lua must exist in the working directory and "
        "run without error (docs/scripting.md shows a minimal game)",
        "Error at vesk/script.cpp:*", "cannot open vesk/wrap.lua: No such file or directory"}},
      {{{"data/wrap.lua", "function generic_wrap(f, ...)\n  return f(...)\nen\n"}}, true,
       {"data/wrap.lua:3: 'end' expected (to close 'function' at line 1) near 'en'",
        "The game's scripts did not run: *", "Error at vesk/script.cpp:*"}},
      {{{"data/wrap.lua", kGame}}, false,
       {"The font Chunkfive.otf was found neither in the working directory nor in data/: put a "
        "TrueType or OpenType font there under that name (tools/setup.sh installs one)",
        "Error at vesk/core.cpp:* - font"}},
      {{{"data/wrap.lua", kGame}}, true,
       {"SDL video: No display to open a window on (DISPLAY is not set, or its X server cannot be "
        "reached): run the game on a desktop, or on a virtual display with xvfb-run",
        "Error at vesk/core.cpp:* - window()->Create(width, height, false, gws)"},
       {"DISPLAY=", "WAYLAND_DISPLAY="}},
  };
  for (const Case& c : cases) {
    const std::string dir = MakeTempDir();
    for (const auto& [path, content] : c.files) WriteFile(dir + "/" + path, content);
    if (c.with_font) WriteFile(dir + "/Chunkfive.otf", ReadFile(kSource + "/Chunkfive.otf"));
    std::vector<std::string> env = {"ALSOFT_DRIVERS=null", "TMPDIR=" + dir};
    env.insert(env.end(), c.env.begin(), c.env.end());
    ProcessResult r = RunProcess({TolvaneExe(), "--noreport"}, dir, env, 60000);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    const std::vector<std::string> messages = LogMessages(r.err);
    auto at = messages.begin();
    for (const std::string& line : c.lines) {
      at = std::find_if(at, messages.end(), [&](const std::string& m) { return Glob(line, m); });
      ASSERT_NE(at, messages.end()) << line << "\n" << r.err;
    }
  }
}

}  // namespace
