// Script mistakes as a newcomer makes them, each run as a game by the real host: the log points
// at the script (file and line, the name involved, a hint), while every line the host has always
// written stays where it was.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <regex>

#include "support/game_runner.h"
#include "support/image_files.h"
#include "support/sound_files.h"

namespace {

// The position of the first message equal to `text`, or -1.
int IndexOf(const GameRun& run, const std::string& text) {
  auto it = std::find(run.messages.begin(), run.messages.end(), text);
  return it == run.messages.end() ? -1 : int(it - run.messages.begin());
}

// The position of the first message matching `pattern`, or -1.
int IndexMatching(const GameRun& run, const std::string& pattern) {
  // regex_match needs the whole message to match, so each pattern must spell out a full line.
  const std::regex re(pattern);
  for (size_t i = 0; i < run.messages.size(); ++i)
    if (std::regex_match(run.messages[i], re)) return int(i);
  return -1;
}

// The log lines next to the first that is `line`, in a game that must fail.
struct Neighbours {
  // around.log keeps the whole stderr so that failure messages can show it.
  std::string before, after;  // "" where there is none
  std::string log;
};
// The expectations are EXPECT rather than ASSERT because gtest's ASSERT macros need a void
// function. A line that is never logged leaves both neighbours empty.
Neighbours AroundLineOfFailingGame(const std::string& code, const std::string& line) {
  GameRun run = RunGame(code);
  EXPECT_EQ(run.process.exit_code, 1);
  const int at = IndexOf(run, line);
  EXPECT_GE(at, 0) << line << run.process.err;
  Neighbours around{"", "", run.process.err};
  // at > 0 leaves before empty for the first message, and the size check below leaves after empty
  // for the last.
  if (at > 0) around.before = run.messages[at - 1];
  if (at >= 0 && size_t(at + 1) < run.messages.size()) around.after = run.messages[at + 1];
  return around;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search restarts one past each find, so overlapping parts each count.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(ScriptErrors, UndefinedCallbackIsNamedWithTheMisspeltOneBeforeTheCrash) {
  GameRun run = RunGame(R"lua(
UI_Loop = nil
function UI_loop(ms) end
)lua");
  EXPECT_EQ(run.process.exit_code, 1);
  const int misspelt = IndexOf(run,
                               "data/wrap.lua:12: UI_loop is defined, but the host calls UI_Loop "
                               "(names are case-sensitive), so it never calls UI_loop");
  const int undefined = IndexMatching(run,
                                      "UI_Loop is not defined: the host calls it every "
                                      "frame\\. Define it in data/wrap\\.lua, or "
                                      "require\\(\"tolvane\"\\) .*");
  const int crash = IndexOf(run, "Crash");
  EXPECT_GE(misspelt, 0) << run.process.err;
  EXPECT_GT(undefined, misspelt) << run.process.err;
  EXPECT_EQ(crash, undefined + 1) << run.process.err;
}

// A global function that looks like a callback is named only when that callback is missing:
// then it is the likely slip, otherwise a helper of the game's own.
TEST(ScriptErrors, LookAlikeCallbacksAreNamedOnlyWhenTheCallbackIsMissing) {
  struct Case {
    const char* code;
    const char* line;  // nullptr: no look-alike line at all
  } cases[] = {
      {"function Render() end\nfunction wrap_init() TriggerExit() end", nullptr},
      {"function UI_loop() end\nfunction wrap_init() TriggerExit() end", nullptr},
      {"render = nil\nfunction Render() return false end\nfunction wrap_init() TriggerExit() end",
       "data/wrap.lua:11: Render is defined, but the host calls render (names are "
       "case-sensitive), so it never calls Render"},
      {"UI_Loop = nil\nfunction UI_Lopo(ms) end\nfunction wrap_init() TriggerExit() end",
       "data/wrap.lua:11: UI_Lopo is defined, but the host calls UI_Loop, so it never calls "
       "UI_Lopo"},
      {"gcstep = nil\nfunction gcstp() end\nfunction wrap_init() TriggerExit() end",
       "data/wrap.lua:11: gcstp is defined, but the host calls gcstep, so it never calls gcstp"},
  };
  // Render and UI_loop defined beside the real callbacks name nothing. A case-only difference adds
  // "(names are case-sensitive)", while the other slips, UI_Lopo and gcstp, do not. Each named
  // line appears exactly once, and the phrase appears no more often than that.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    GameRun run = RunGame(c.code);
    if (c.line) {
      EXPECT_EQ(std::count(run.messages.begin(), run.messages.end(), c.line), 1) << run.process.err;
    }
    EXPECT_EQ(Occurrences(run.process.err, "is defined, but the host calls"), c.line ? 1u : 0u)
        << run.process.err;
  }
}

// Without generic_wrap, both the first frame's render and the hand-over fail, yet the hint is
// logged only once.
TEST(ScriptErrors, MissingGenericWrapIsNamedOnce) {
  GameRun run = RunGame("generic_wrap = nil");
  EXPECT_EQ(run.process.exit_code, 1);
  const std::string hint =
      "generic_wrap is not defined: the host makes every call into the scripts through it, as "
      "generic_wrap(UI_Loop, ms). Define it in data/wrap.lua, or require(\"tolvane\") for a "
      "default of every callback (docs/scripting.md, The calling protocol)";
  EXPECT_EQ(std::count(run.messages.begin(), run.messages.end(), hint), 1) << run.process.err;
  // Then the lines of render's failure and of the hand-over's, as they always were.
  EXPECT_EQ(IndexOf(run, "attempt to call a nil value"), IndexOf(run, hint) + 1) << run.process.err;
}

// The log runs "Crash", the error, the failed check at script.cpp, then "stack traceback:" and one
// line per script level: explode at 11, step at 12 and the anonymous UI_Loop at 13.
TEST(ScriptErrors, RuntimeErrorLogsTheScriptTracebackAfterTheFailedCheck) {
  GameRun run = RunGame(R"lua(
local function explode(t) return t.field end
local function step() local value = explode(nil) return value end
function UI_Loop(ms) step() end
)lua");
  EXPECT_EQ(run.process.exit_code, 1);
  const int error = IndexOf(run, "data/wrap.lua:11: attempt to index local 't' (a nil value)");
  ASSERT_GE(error, 0) << run.process.err;
  EXPECT_EQ(IndexOf(run, "Crash"), error - 1);
  // ASSERT_LT makes sure the two lines after the error exist before they are read.
  ASSERT_LT(size_t(error + 2), run.messages.size()) << run.process.err;
  EXPECT_TRUE(std::regex_match(run.messages[error + 1],
                               std::regex("Error at vesk/script\\.cpp:[0-9]+ - 0")));
  EXPECT_EQ(run.messages[error + 2], "stack traceback:");
  for (const char* level :
       {"\n\tdata/wrap.lua:11: in function 'explode'", "\n\tdata/wrap.lua:12: in function 'step'",
        "\n\tdata/wrap.lua:13: in function <data/wrap.lua:13>"})
    EXPECT_NE(run.process.err.find(level), std::string::npos) << level << run.process.err;
}

// A runaway recursion, tens of thousands of levels deep when the stack overflows: its traceback
// keeps the first levels and the last, as the standard one does, with "..." between.
TEST(ScriptErrors, StackOverflowIsLoggedWithABoundedTraceback) {
  GameRun run = RunGame(R"lua(
local function runaway(n) return 1 + runaway(n + 1) end
function UI_Loop(ms) runaway(1) end
)lua");
  EXPECT_EQ(run.process.exit_code, 1);
  const int error = IndexOf(run, "data/wrap.lua:11: stack overflow");
  ASSERT_GE(error, 0) << run.process.err;
  const size_t start = run.process.err.find("] stack traceback:\n");
  ASSERT_NE(start, std::string::npos) << run.process.err;
  const std::string traceback =
      run.process.err.substr(start, run.process.err.find("\n[", start) - start);
  EXPECT_EQ(Occurrences(traceback, "\n\t...\n"), 1u) << traceback;
  EXPECT_LE(Occurrences(traceback, "\n"), 24u) << traceback;
  EXPECT_NE(traceback.find("\n\tdata/wrap.lua:12: in function <data/wrap.lua:12>"),
            std::string::npos)
      << traceback;
}

// A generic_wrap that puts the traceback into the error (xpcall with debug.traceback, as the
// standard library's does) gets no second one from the host.
TEST(ScriptErrors, ErrorThatCarriesItsTracebackGetsNoSecond) {
  // finish re-raises the message, which already carries its traceback, at level 0, so no position
  // is added in front. The log shows the message and exactly one traceback, the one
  // debug.traceback put into it.
  GameRun run = RunGame(R"lua(
local function finish(ok, ...) if ok then return ... end error((...), 0) end
function generic_wrap(f, ...) return finish(xpcall(f, debug.traceback, ...)) end
function UI_Loop(ms) error("loop breaks") end
)lua");
  EXPECT_EQ(run.process.exit_code, 1);
  EXPECT_TRUE(Logged(run, "data/wrap.lua:13: loop breaks")) << run.process.err;
  EXPECT_EQ(Occurrences(run.process.err, "stack traceback:"), 1u) << run.process.err;
  EXPECT_NE(run.process.err.find("\n\tdata/wrap.lua:13: in function <data/wrap.lua:13>"),
            std::string::npos)
      << run.process.err;
}

// Under --watch; a game played without it hears nothing of a miss (below).
TEST(ScriptErrors, PictureNamedWithItsExtensionSaysWhatWasTriedAndWhatLoads) {
  const std::string dir = MakeTempDir();
  WritePngFile(dir + "/ball.png", SolidPicture(4, 4, 255, 0, 0, 255));
  // ball.png exists as data/ball.png, but the host adds the extension to the name, so it tries
  // doubled names and then says which name would load. data/broken.png exists but is not a
  // picture, and its entry in the tried list says so. ghost.jpg first gets the extension warning,
  // then the miss, and its hint says "would look for" because no ghost file exists. Each Texture
  // call returns nil.
  GameRun run = RunGame(
      R"lua(
function wrap_init()
  print("ball.png", Texture("ball.png"))
  print("broken", Texture("broken"))
  print("ghost.jpg", Texture("ghost.jpg"))
  TriggerExit()
end
)lua",
      {{"data/ball.png", ReadFile(dir + "/ball.png")}, {"data/broken.png", "not a picture"}},
      {"--watch"});
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  const std::vector<std::string> expected = {
      "data/wrap.lua:12: Texture(\"ball.png\") found no picture: it tried data/ball.png.png, "
      "data/ball.png.jpg, ball.png.png and ball.png.jpg",
      "Names carry no extension, the host adds it: \"ball\" loads data/ball.png",
      "ball.png\tnil",
      "data/wrap.lua:13: Texture(\"broken\") found no picture: it tried data/broken.png (a file, "
      "but not a picture this host reads), data/broken.jpg, broken.png and broken.jpg",
      "broken\tnil",
      "data/wrap.lua:14: Texture(\"ghost.jpg\"): names carry no extension, the host adds it: this "
      "looks for data/ghost.jpg.png, data/ghost.jpg.jpg, ghost.jpg.png and ghost.jpg.jpg",
      "data/wrap.lua:14: Texture(\"ghost.jpg\") found no picture: it tried data/ghost.jpg.png, "
      "data/ghost.jpg.jpg, ghost.jpg.png and ghost.jpg.jpg",
      "Names carry no extension, the host adds it: \"ghost\" would look for data/ghost.png, "
      "data/ghost.jpg, ghost.png and ghost.jpg",
      "ghost.jpg\tnil"};
  const int first = IndexOf(run, expected[0]);
  ASSERT_GE(first, 0) << run.process.err;
  // The slice is clipped at the log's end, so a short log fails the comparison instead of reading
  // past it.
  EXPECT_EQ(std::vector<std::string>(
                run.messages.begin() + first,
                run.messages.begin() + std::min(run.messages.size(), first + expected.size())),
            expected);
}

// A sound named with its extension ends the game even inside pcall. The script line, the host's
// own line, the tried names and the hint come first, then the failed check at sound_api.cpp.
TEST(ScriptErrors, SoundNamedWithItsExtensionLogsTheScriptLineFirst) {
  GameRun run =
      RunGame(R"lua(
function wrap_init() pcall(PlaySound_Core, "hit.wav", 1) end
)lua",
              {{"data/hit.wav", EncodeTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 2205)}});
  EXPECT_EQ(run.process.exit_code, 1);
  const std::vector<std::string> expected = {
      "data/wrap.lua:11: in a call to PlaySound_Core", "Cannot find sound effect hit.wav",
      "PlaySound_Core(\"hit.wav\", ...) found no sound: it tried data/hit.wav.caf, "
      "data/hit.wav.ogg, data/hit.wav.wav and data/hit.wav.flac",
      "Names carry no extension, the host adds it: \"hit\" loads data/hit.wav"};
  const int first = IndexOf(run, expected[0]);
  ASSERT_GE(first, 0) << run.process.err;
  // Room for the check line after the expected ones is asserted before that line is read.
  ASSERT_LE(first + expected.size() + 1, run.messages.size()) << run.process.err;
  EXPECT_EQ(std::vector<std::string>(run.messages.begin() + first,
                                     run.messages.begin() + first + expected.size()),
            expected);
  EXPECT_TRUE(std::regex_match(run.messages[first + expected.size()],
                               std::regex("Error at vesk/sound_api\\.cpp:[0-9]+ - 0")))
      << run.process.err;
}

// Host checks a script reaches: the script's line and the function come first, then the
// check's own line as it always read.
TEST(ScriptErrors, HostChecksLogTheScriptLineFirst) {
  struct Case {
    const char* code;
    const char* site;
    const char* check;
  } cases[] = {
      {"function UI_Loop() IsKeyDownFrame('') end", "data/wrap.lua:10: in a call to IsKeyDownFrame",
       "Error at vesk/script_keys\\.cpp:[0-9]+ - id\\.size\\(\\) > 0"},
      {"function wrap_init()\n  WasKeyPressed_Frame('')\nend",
       "data/wrap.lua:11: in a call to WasKeyPressed_Frame",
       "Error at vesk/script_keys\\.cpp:[0-9]+ - id\\.size\\(\\) > 0"},
      {"function wrap_init() get_stack_entry(40) end",
       "data/wrap.lua:10: in a call to get_stack_entry",
       "Error at vesk/engine_api_stack\\.cpp:[0-9]+ - lua_getstack\\(L, level, &ar\\)"},
      {"function wrap_init() toaddress() end", "data/wrap.lua:10: in a call to toaddress",
       "Error at vesk/script_globals\\.cpp:[0-9]+ - lua_gettop\\(L\\) == 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const Neighbours around = AroundLineOfFailingGame(c.code, c.site);
    EXPECT_TRUE(std::regex_match(around.after, std::regex(c.check))) << around.log;
  }
}

// A gl.* argument error keeps its message, which is all a script sees; when it ends the game the
// log's next line points at the call: the script line, the types given and what is wrong.
TEST(ScriptErrors, GlArgumentErrorsThatEndTheGameNameTheCallTheArgumentAndTheType) {
  struct Case {
    const char* code;
    const char* message;
    const char* explanation;
  } cases[] = {
      {"local function tint(c) gl.Color(c, c, c) end\nfunction render() tint(nil) end",
       "incorrect argument to function 'gl.Color'",
       "data/wrap.lua:10: in a call to gl.Color(nil, nil, nil): argument 1 should be a number, "
       "not nil"},
      {"function wrap_init() gl.Enable('BLEN') end",
       "incorrect string argument to function 'gl.Enable'",
       "data/wrap.lua:10: in a call to gl.Enable(string): argument 1, \"BLEN\", names no GL "
       "constant"},
      {"function wrap_init() gl.Translate(1, 2) end",
       "incorrect argument to function 'gl.Translate'",
       "data/wrap.lua:10: in a call to gl.Translate(number, number): argument 3 (a number) is "
       "missing"},
      {"function wrap_init() gl.BlendFunc('SRC_ALPHA', {}) end",
       "incorrect argument to function 'gl.BlendFunc'",
       "data/wrap.lua:10: in a call to gl.BlendFunc(string, table): argument 2 should be a GL "
       "constant's name, not a table"},
      {"function wrap_init() gl.Vertex(1) end", "incorrect argument to function 'gl.Vertex'",
       "data/wrap.lua:10: in a call to gl.Vertex(number): the arguments do not fit it "
       "(docs/scripting.md lists what each gl function takes)"},
      // In wrap.lua's own chunk, and through the standard library's generic_wrap, which adds
      // the traceback.
      {"gl.Ortho(0, 1, 0, 1, 0, 'far')", "incorrect string argument to function 'gl.Ortho'",
       "data/wrap.lua:10: in a call to gl.Ortho(number, number, number, number, number, string): "
       "argument 6 should be a number, not a string"},
      {"generic_wrap = nil require('tolvane')\nfunction UI_Loop() gl.Rotate(true) end",
       "incorrect argument to function 'gl.Rotate'",
       "data/wrap.lua:11: in a call to gl.Rotate(boolean): argument 1 should be a number, not a "
       "boolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const Neighbours around = AroundLineOfFailingGame(c.code, c.explanation);
    EXPECT_EQ(around.before.rfind(c.message, 0), 0u) << around.log;
  }
}

// Under pcall only the short message reaches the script, and no "in a call to gl." explanation is
// logged.
TEST(ScriptErrors, GlArgumentErrorCaughtByPcallKeepsItsMessageAndLogsNothing) {
  GameRun run = RunGame(R"lua(
function wrap_init()
  print(pcall(gl.Color, nil, nil, nil))
  print(pcall(gl.Enable, "BLEN"))
  TriggerExit()
end
)lua");
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "false\tincorrect argument to function 'gl.Color'")) << run.process.err;
  EXPECT_TRUE(Logged(run, "false\tincorrect string argument to function 'gl.Enable'"))
      << run.process.err;
  EXPECT_EQ(run.process.err.find("in a call to gl."), std::string::npos) << run.process.err;
}

// A developer's mistakes that a player's game lives with: a key name that is not one, pictures
// and sounds named with their extension, a picture that is not found (a plain nil to the game).
// Warned about once per name with --watch, and never without it.
TEST(ScriptErrors, WatchModeWarnsOnceAboutKeyNamesAndNamesWithExtensions) {
  const std::string dir = MakeTempDir();
  WritePngFile(dir + "/ball.png", SolidPicture(4, 4, 255, 0, 0, 255));
  const std::string game = R"lua(
function wrap_init()
  for i = 1, 2 do
    IsKeyDownFrame("space")
    WasKeyPressed_Frame("left")
    WasKeyReleased_Frame("\200\201")
    IsKeyDownFrame("arrow_left") IsKeyDownFrame(" ") IsKeyDownFrame("\129")
    Texture("ball.png")
    Texture("ball")
    PlaySound_Core("hit.wav", 1)
  end
  TriggerExit()
end
)lua";
  const std::map<std::string, std::string> files = {
      {"data/ball.png", ReadFile(dir + "/ball.png")},
      {"data/hit.wav.wav", EncodeTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 2205)}};
  const std::vector<std::string> warnings = {
      "data/wrap.lua:13: \"space\" is not a key name; it means the key that types \"s\" "
      "(docs/scripting.md, Keys and the mouse, lists the names)",
      "data/wrap.lua:14: \"left\" is not a key name; it means the key that types \"l\" "
      "(docs/scripting.md, Keys and the mouse, lists the names)",
      "data/wrap.lua:15: \"\310\311\" is not a key name; it names no key (docs/scripting.md, Keys "
      "and the mouse, lists the names)",
      "data/wrap.lua:17: Texture(\"ball.png\"): names carry no extension, the host adds it: this "
      "looks for data/ball.png.png, data/ball.png.jpg, ball.png.png and ball.png.jpg",
      "data/wrap.lua:17: Texture(\"ball.png\") found no picture: it tried data/ball.png.png, "
      "data/ball.png.jpg, ball.png.png and ball.png.jpg",
      "data/wrap.lua:19: PlaySound_Core(\"hit.wav\", ...): names carry no extension, the host "
      "adds it: this looks for data/hit.wav.caf, data/hit.wav.ogg, data/hit.wav.wav and "
      "data/hit.wav.flac"};

  GameRun watched = RunGame(game, files, {"--watch"});
  EXPECT_EQ(watched.process.exit_code, 0) << watched.process.err;
  for (const std::string& warning : warnings)
    EXPECT_EQ(std::count(watched.messages.begin(), watched.messages.end(), warning), 1)
        << warning << watched.process.err;

  // Without --watch the same game exits 0 and logs none of these warnings.
  GameRun played = RunGame(game, files);
  EXPECT_EQ(played.process.exit_code, 0) << played.process.err;
  for (const char* part : {"is not a key name", ": names carry no extension", "found no picture"})
    EXPECT_EQ(played.process.err.find(part), std::string::npos) << part << played.process.err;
}

}  // namespace
