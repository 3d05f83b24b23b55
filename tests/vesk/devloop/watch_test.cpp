// Developing a game with --watch, the real host on a display of its own (its window is read
// back from the X server, and keys are real key presses): saves reload the scripts with the
// state handed over, and script errors pause the game on an error screen until the fix.
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "support/game_runner.h"
#include "support/image_files.h"
#include "support/private_display.h"
#include "support/window_capture.h"
#include "vesk/devloop/data_watch.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

const auto* const gWatchDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayForSuite("Watch"));

const char kReloadLine[] = "data/ changed: reloading the scripts";
const char kPausedLine[] =
    "The game is paused on this script error: save a file under data/ (or press F12) to "
    "reload, Esc quits";

// Version `name` of a game that counts its frames on from the count it is handed, says when it
// runs, and quits on Esc; `more` replaces callbacks.
std::string CountingGame(const std::string& name, const std::string& more = "") {
  return std::string(kGamePrelude) + "local version = \"" + name + "\"\n" + R"lua(
local frames, first = 0, true
function de_fuckshit(s) frames = tonumber(s) print(version .. " restored " .. s) end
function fuckshit() return tostring(frames) end
function UI_Loop(ms)
  if first then print(version .. " first frame") first = false end
  frames = frames + 1
end
function UI_Key(name, char, kind) if name == "escape" and kind == "press" then TriggerExit() end end
)lua" + more;
}

// A game folder and the host running it with --watch.
class WatchedGame {
 public:
  // `pictures` are 2 by 2 white PNG files written under the given paths.
  explicit WatchedGame(const std::string& wrap_lua, const std::vector<std::string>& pictures = {})
      : dir_(MakeTempDir()) {
    WriteFile(dir_ + "/data/wrap.lua", wrap_lua);
    for (const std::string& path : pictures)
      WritePngFile(dir_ + "/" + path, RgbaPicture{2, 2, std::vector<unsigned char>(16, 255)});
    WriteFile(dir_ + "/Chunkfive.otf",
              ReadFile(std::string(TOLVANE_SOURCE_DIR) + "/Chunkfive.otf"));
    host_ = std::make_unique<RunningProcess>(
        std::vector<std::string>{TolvaneExe(), "--noreport", "--watch"}, dir_,
        std::vector<std::string>{"ALSOFT_DRIVERS=null", "TMPDIR=" + dir_});
  }

  void Save(const std::string& wrap_lua) { WriteFile(dir_ + "/data/wrap.lua", wrap_lua); }
  // As vim and most editors save: a new file renamed over the old one.
  void SaveByRename(const std::string& wrap_lua) {
    WriteFile(dir_ + "/data/.wrap.lua.new", wrap_lua);
    rename((dir_ + "/data/.wrap.lua.new").c_str(), (dir_ + "/data/wrap.lua").c_str());
  }

  std::vector<std::string> Messages() const { return LogMessages(host_->err()); }
  int Count(const std::string& message) const {
    int count = 0;
    for (const std::string& m : Messages()) count += m == message;
    return count;
  }
  bool LoggedEnding(const std::string& end) const {
    for (const std::string& m : Messages())
      if (m.size() >= end.size() && m.compare(m.size() - end.size(), end.size(), end) == 0)
        return true;
    return false;
  }
  // The first message that starts with `prefix`, or "".
  std::string Find(const std::string& prefix) const {
    for (const std::string& m : Messages())
      if (m.compare(0, prefix.size(), prefix) == 0) return m;
    return "";
  }
  // Waits until `message` was logged `times` times.
  bool WaitFor(const std::string& message, int times = 1) {
    return host_->WaitFor([&](const std::string&) { return Count(message) >= times; }, 20000);
  }

  ProcessResult PressEscapeAndFinish() {
    RunProcess({"/usr/bin/xdotool", "key", "Escape"});
    return host_->Finish(30000);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::unique_ptr<RunningProcess> host_;
};

// Pixels of the error screen's text (light on the dimmed picture) in the top part of the
// window, where the message is written.
int TextPixelsInErrorArea(const RgbaPicture& picture) {
  int count = 0;
  for (int y = 0; y < std::min(picture.height, 200); ++y)
    for (int x = 0; x < picture.width; ++x) {
      const unsigned char* p = picture.At(x, y);
      count += p[0] > 180 && p[1] > 180 && p[2] > 180;
    }
  return count;
}

// Waits for the error screen's text to show in the window.
int WaitForErrorText() {
  int pixels = 0;
  for (int i = 0; i < 100 && pixels < 200; ++i) {
    std::this_thread::sleep_for(milliseconds(50));
    pixels = TextPixelsInErrorArea(CaptureWindow("Tol Vane"));
  }
  return pixels;
}

int MillisecondsSince(steady_clock::time_point start) {
  return int(std::chrono::duration_cast<milliseconds>(steady_clock::now() - start).count());
}

TEST(Watch, ASaveRunsTheChangedScriptWithinHalfASecondWithTheStateHandedOver) {
  WatchedGame game(CountingGame("v1"));
  ASSERT_TRUE(game.WaitFor("v1 first frame")) << game.Messages().size();
  std::this_thread::sleep_for(milliseconds(200));  // frames to count

  const steady_clock::time_point saved = steady_clock::now();
  game.Save(CountingGame("v2"));
  ASSERT_TRUE(game.WaitFor("v2 first frame"));
  EXPECT_LT(MillisecondsSince(saved), 500);
  const std::string restored = game.Find("v2 restored ");
  ASSERT_NE(restored, "");
  EXPECT_GT(std::stoi(restored.substr(12)), 0) << restored;

  game.SaveByRename(CountingGame("v3"));
  ASSERT_TRUE(game.WaitFor("v3 first frame"));
  EXPECT_GE(std::stoi(game.Find("v3 restored ").substr(12)), std::stoi(restored.substr(12)));
  EXPECT_EQ(game.Count(kReloadLine), 2);

  ProcessResult result = game.PressEscapeAndFinish();
  EXPECT_EQ(result.exit_code, 0) << result.err;
}

TEST(Watch, TenSavesInAHundredMillisecondsMakeOneReload) {
  WatchedGame game(CountingGame("b0v0"));
  ASSERT_TRUE(game.WaitFor("b0v0 first frame"));
  // A test kept from running for the settling time between two saves made two bursts, not one:
  // such a try proves nothing, and the next one is made.
  bool judged = false;
  for (int burst = 1; burst <= 5 && !judged; ++burst) {
    const std::string name = "b" + std::to_string(burst) + "v";
    const int reloads_before = game.Count(kReloadLine);
    int longest_gap = 0;
    steady_clock::time_point last_save;
    for (int i = 1; i <= 10; ++i) {
      if (i > 1) std::this_thread::sleep_for(milliseconds(10));
      game.Save(CountingGame(name + std::to_string(i)));
      if (i > 1) longest_gap = std::max(longest_gap, MillisecondsSince(last_save));
      last_save = steady_clock::now();
    }
    ASSERT_TRUE(game.WaitFor(name + "10 first frame"));
    std::this_thread::sleep_for(milliseconds(300));  // a second reload would have come by now
    if (longest_gap >= DataWatch::kSettleMs) continue;
    judged = true;
    EXPECT_EQ(game.Count(kReloadLine) - reloads_before, 1) << "longest gap " << longest_gap;
    for (int i = 1; i < 10; ++i) EXPECT_EQ(game.Find(name + std::to_string(i) + " "), "") << i;
  }
  EXPECT_TRUE(judged) << "no try saved ten times within the settling time";

  ProcessResult result = game.PressEscapeAndFinish();
  EXPECT_EQ(result.exit_code, 0) << result.err;
}

TEST(Watch, ScriptErrorsPauseTheGameOnTheErrorScreenUntilTheFixGoesOnWithTheState) {
  WatchedGame game(CountingGame("v1"));
  ASSERT_TRUE(game.WaitFor("v1 first frame"));
  std::this_thread::sleep_for(milliseconds(200));
  EXPECT_EQ(TextPixelsInErrorArea(CaptureWindow("Tol Vane")), 0);  // the game draws nothing

  game.Save("function generic_wrap(f, ...)\n  return f(...)\nen\n");
  ASSERT_TRUE(game.WaitFor(kPausedLine));
  EXPECT_GT(game.Count("data/wrap.lua:3: 'end' expected (to close 'function' at line 1) near "
                       "'en'"),
            0);
  EXPECT_GT(WaitForErrorText(), 200);

  game.Save(CountingGame("v3", "function UI_Loop(ms) error('v3 breaks in UI_Loop') end"));
  ASSERT_TRUE(game.WaitFor(kPausedLine, 2));
  EXPECT_EQ(game.Count("Crash"), 1);
  EXPECT_TRUE(game.LoggedEnding(": v3 breaks in UI_Loop"));
  const std::string handed_over = game.Find("v3 restored ").substr(12);
  EXPECT_GT(std::stoi(handed_over), 0);

  game.Save(CountingGame("v4"));
  ASSERT_TRUE(game.WaitFor("v4 first frame"));
  EXPECT_EQ(game.Find("v4 restored "), "v4 restored " + handed_over);

  game.Save(CountingGame("v5", "function render() error('v5 breaks in render') end"));
  ASSERT_TRUE(game.WaitFor(kPausedLine, 3));
  EXPECT_TRUE(game.LoggedEnding(": v5 breaks in render"));
  EXPECT_GT(WaitForErrorText(), 200);

  game.Save(
      CountingGame("v6", "function UI_Key(name) if name == 'a' then error('v6 key') end end"));
  ASSERT_TRUE(game.WaitFor("v6 first frame"));
  RunProcess({"/usr/bin/xdotool", "key", "a"});
  ASSERT_TRUE(game.WaitFor(kPausedLine, 4));
  EXPECT_TRUE(game.LoggedEnding(": v6 key"));

  ProcessResult result = game.PressEscapeAndFinish();  // on the error screen
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err.find("Error at"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("Wrote debug dump"), std::string::npos) << result.err;
}

// Checks inside engine functions that a script's arguments fail: fatal for a player, a script
// error on the error screen while developing.
struct CallFailure {
  const char* call;
  const char* error;  // the error's text after "data/wrap.lua:<line>: "
};
const CallFailure kCallFailures[] = {
    {"PlaySound_Core('eat.wav', 1)", "PlaySound_Core: cannot find the sound effect \"eat.wav\""},
    {"ControlSound_Core('eat', 1, true)",
     "ControlSound_Core: cannot find the sound effect \"eat\""},
    {"IsKeyDownFrame('')", "IsKeyDownFrame: a key name is never empty"},
    {"WasKeyPressed_Frame('')", "WasKeyPressed_Frame: a key name is never empty"},
    {"Texture('dot'):GetPixel(2, 0)",
     "WrappedTex_Internal:GetPixel: (2, 0) is outside the 2 by 2 picture \"dot\""},
    {"get_stack_entry(40)", "get_stack_entry: the stack has no level 40"},
    {"toaddress(1, 2)", "toaddress takes one value, got 2"},
};

TEST(Watch, ChecksThatAScriptCallFailsAreScriptErrorsOnTheErrorScreen) {
  for (const CallFailure& failure : kCallFailures) {
    SCOPED_TRACE(failure.call);
    const std::string game_lua =
        std::string(kGamePrelude) +
        "function UI_Key(name) if name == 'escape' then TriggerExit() end end\n"
        "function UI_Loop(ms)\n  " +
        failure.call + "\nend\n";
    WatchedGame game(game_lua, {"data/dot.png"});
    ASSERT_TRUE(game.WaitFor(kPausedLine));
    const int line = int(std::count(game_lua.begin(), game_lua.end(), '\n')) - 1;
    EXPECT_EQ(game.Count("data/wrap.lua:" + std::to_string(line) + ": " + failure.error), 1);
    EXPECT_GT(WaitForErrorText(), 200);

    game.Save(CountingGame("fixed"));
    ASSERT_TRUE(game.WaitFor("fixed first frame"));
    ProcessResult result = game.PressEscapeAndFinish();
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err.find("Error at"), std::string::npos) << result.err;
  }
}

// A callback that never returns, and what makes the host call it once the game runs.
enum class Trigger { kNone, kKey, kSave };
struct StuckCallback {
  const char* name;
  Trigger trigger;
};
const StuckCallback kStuckCallbacks[] = {
    {"data/wrap.lua", Trigger::kNone}, {"wrap_init", Trigger::kNone}, {"UI_Loop", Trigger::kNone},
    {"render", Trigger::kNone},        {"gcstep", Trigger::kNone},    {"UI_Key", Trigger::kKey},
    {"de_fuckshit", Trigger::kSave},   {"fuckshit", Trigger::kSave},
};

TEST(Watch, ACallStuckForThreeSecondsIsEndedAsAScriptErrorNamingItsCallbackAndLine) {
  for (const StuckCallback& stuck : kStuckCallbacks) {
    SCOPED_TRACE(stuck.name);
    // The main chunk's loop comes with a save, so that the test knows the window is up.
    const bool chunk = stuck.name == std::string("data/wrap.lua");
    const std::string before = CountingGame("v1");
    const std::string wrap_lua = before + (chunk ? "while true do end\n"
                                                 : std::string("function ") + stuck.name +
                                                       "(...)\n  while true do end\nend\n");
    const int line = int(std::count(before.begin(), before.end(), '\n')) + (chunk ? 1 : 2);
    const std::string message = std::string(stuck.name) +
                                " has been running for 3 s without returning; it was at "
                                "data/wrap.lua:" +
                                std::to_string(line);

    WatchedGame game(stuck.trigger == Trigger::kNone && !chunk ? wrap_lua : before);
    if (stuck.trigger != Trigger::kNone || chunk) {
      ASSERT_TRUE(game.WaitFor("v1 first frame"));
      game.Save(wrap_lua);
    }
    if (stuck.trigger == Trigger::kKey) {
      ASSERT_TRUE(game.WaitFor("v1 first frame", 2));
      RunProcess({"/usr/bin/xdotool", "key", "a"});
    }
    if (stuck.name == std::string("fuckshit")) {
      ASSERT_TRUE(game.WaitFor("v1 first frame", 2));
      game.Save(CountingGame("v2"));
    }
    ASSERT_TRUE(game.WaitFor(message)) << game.Messages().back();
    // A failed hand-over does not stop the reload: the next state runs.
    if (stuck.name != std::string("fuckshit")) {
      EXPECT_GT(WaitForErrorText(), 200);
    }
    ProcessResult result = game.PressEscapeAndFinish();
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err.find("Error at"), std::string::npos) << result.err;
  }
}

TEST(Watch, ALongLoadThatEndsInTimeIsNoStuckCall) {
  WatchedGame game(CountingGame("v1", R"lua(
function wrap_init()
  local start = os.time()  -- wall-clock seconds, as the limit counts them: 1 to 2 of them
  repeat until os.time() - start >= 2
end
)lua"));
  ASSERT_TRUE(game.WaitFor("v1 first frame"));
  EXPECT_EQ(game.Find("wrap_init has been running"), "");
  ProcessResult result = game.PressEscapeAndFinish();
  EXPECT_EQ(result.exit_code, 0) << result.err;
}

}  // namespace
