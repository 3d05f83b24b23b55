// The script runtime seen from a game: print, toaddress, math.random, the stack functions,
// loading wrap.lua, the frame loop's calls and every fatal path of a failing script call.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "support/game_runner.h"

namespace {

// The messages from the first one equal to `first` on, `count` of them.
std::vector<std::string> MessagesFrom(const GameRun& run, const std::string& first, size_t count) {
  // Returns an empty vector when `first` is never logged, and clips `count` at the end of the log.
  // A short result then makes the caller's EXPECT_EQ show the whole difference.
  auto it = std::find(run.messages.begin(), run.messages.end(), first);
  if (it == run.messages.end()) return {};
  return std::vector<std::string>(it, it + std::min<size_t>(count, run.messages.end() - it));
}

// rfind(prefix, 0) == 0 tests whether the name starts with the prefix. A directory that cannot be
// opened gives false.
bool HasFileStartingWith(const std::string& dir, const std::string& prefix) {
  bool found = false;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d))
      if (std::string(entry->d_name).rfind(prefix, 0) == 0) found = true;
    closedir(d);
  }
  return found;
}

// print with no argument logs one empty message. With several arguments it logs each tostring
// result, nil and booleans included, joined by tabs.
TEST(ScriptGlobals, PrintLogsTostringTextsJoinedByTabs) {
  GameRun run = RunGame(R"lua(
function wrap_init()
  print()
  print(1, nil, "x", true, 2.5)
  TriggerExit()
end
)lua");
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "")) << run.process.err;
  EXPECT_TRUE(Logged(run, "1\tnil\tx\ttrue\t2.5")) << run.process.err;
  EXPECT_EQ(run.process.out, "");  // nothing goes to standard output
}

// Each example follows the game prelude in data/wrap.lua, and a raw string that starts with a
// newline puts its first code line at 11. A tostring that returns a table makes print raise the
// standard message, and any script error ends the game with the failed check "0" at script.cpp.
TEST(ScriptGlobals, PrintFailsWhenTostringGivesNoString) {
  GameRun run = RunGame(R"lua(
function wrap_init() tostring = function() return {} end print(1) end
)lua");
  EXPECT_EQ(run.process.exit_code, 1);
  EXPECT_TRUE(Logged(run, "data/wrap.lua:11: 'tostring' must return a string to 'print'"))
      << run.process.err;
  EXPECT_TRUE(std::any_of(run.messages.begin(), run.messages.end(), [](const std::string& m) {
    return std::regex_match(m, std::regex("Error at vesk/script\\.cpp:[0-9]+ - 0"));
  })) << run.process.err;
}

// The same table always gives the same text, another table gives other text, and the text is in 0x
// hex form. Values that are not references, such as 1 and nil, give equal text. A second argument
// fails the lua_gettop(L) == 1 check and ends the game.
TEST(ScriptGlobals, ToAddressNamesTheValueAndWantsOneArgument) {
  GameRun run = RunGame(R"lua(
function wrap_init()
  local t = {}
  print(toaddress(t) == toaddress(t), toaddress(t) ~= toaddress({}),
        toaddress(t):match("^0x%x+$") ~= nil, toaddress(1) == toaddress(nil))
  toaddress(1, 2)
end
)lua");
  EXPECT_EQ(run.process.exit_code, 1);
  EXPECT_TRUE(Logged(run, "true\ttrue\ttrue\ttrue")) << run.process.err;
  EXPECT_TRUE(std::any_of(run.messages.begin(), run.messages.end(), [](const std::string& m) {
    return std::regex_match(
        m, std::regex("Error at vesk/script_globals\\.cpp:[0-9]+ - lua_gettop\\(L\\) == 1"));
  })) << run.process.err;
}

// The first 2000 draws check the ranges of the three argument forms. Over 2000 draws from -2 to 2,
// each of the five values shows up with near certainty. Bad calls raise argument errors whose
// function name is '?', and equal seeds repeat the same sequence.
TEST(ScriptGlobals, MathRandomRules) {
  GameRun run = RunGame(R"lua(
function wrap_init()
  local ok = true
  for i = 1, 2000 do
    local r, u, v, w = math.random(), math.random(6), math.random(-2, 2), math.random(3, 3)
    if r < 0 or r >= 1 or u < 1 or u > 6 or u % 1 ~= 0 or v < -2 or v > 2 or v % 1 ~= 0 or w ~= 3 then
      ok = false
    end
  end
  print("ranges", ok)
  local seen = {}
  for i = 1, 2000 do seen[math.random(-2, 2)] = true end
  print("all values", seen[-2] and seen[-1] and seen[0] and seen[1] and seen[2])
  print("empty 1", pcall(math.random, 0))
  print("empty 2", pcall(math.random, 5, 4))
  print("three", pcall(math.random, 1, 2, 3))
  print("string", pcall(math.random, "x"))
  math.randomseed(42)
  local a = {math.random(), math.random(1000), math.random(5, 9)}
  math.randomseed(42)
  local b = {math.random(), math.random(1000), math.random(5, 9)}
  math.randomseed(43)
  local c = math.random()
  print("same seed", a[1] == b[1] and a[2] == b[2] and a[3] == b[3], c ~= a[1])
  TriggerExit()
end
)lua");
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "ranges\ttrue")) << run.process.err;
  EXPECT_TRUE(Logged(run, "all values\ttrue")) << run.process.err;
  EXPECT_TRUE(Logged(run, "empty 1\tfalse\tbad argument #1 to '?' (interval is empty)"))
      << run.process.err;
  EXPECT_TRUE(Logged(run, "empty 2\tfalse\tbad argument #2 to '?' (interval is empty)"))
      << run.process.err;
  EXPECT_TRUE(Logged(run, "three\tfalse\twrong number of arguments")) << run.process.err;
  EXPECT_TRUE(Logged(run, "string\tfalse\tbad argument #1 to '?' (number expected, got string)"))
      << run.process.err;
  EXPECT_TRUE(Logged(run, "same seed\ttrue\ttrue")) << run.process.err;
}

TEST(StackApi, EntriesDescribeEachLevel) {
  // Calls in parentheses are not tail calls, so every level keeps its caller.
  GameRun run = RunGame(R"lua(
local function leaf()
  return (get_stack_entry(0)), (get_stack_entry(1)), (get_stack_entry(2))
end
function wrap_init()
  local a, b, c = leaf()
  print(a) print(b) print(c)
  print((loadstring("return (get_stack_entry(1))", "=chunk")()))
  print(pcall(get_stack_entry, "1"))
  get_stack_entry(50)
end
)lua");
  EXPECT_EQ(run.process.exit_code, 1);
  const std::vector<std::string> expected = {
      "[C]: in function 'get_stack_entry'",
      "data/wrap.lua:12: in function 'leaf'",
      "data/wrap.lua:15: in function <data/wrap.lua:14>",
      "chunk:1: in main chunk",
      "false\tbad call to get_stack_entry(number); got (string)",
  };
  EXPECT_EQ(MessagesFrom(run, expected[0], expected.size()), expected) << run.process.err;
  EXPECT_TRUE(std::any_of(run.messages.begin(), run.messages.end(), [](const std::string& m) {
    return std::regex_match(
        m, std::regex(
               "Error at vesk/engine_api_stack\\.cpp:[0-9]+ - lua_getstack\\(L, level, &ar\\)"));
  })) << run.process.err;
}

// A frame whose self has a string or number __name gets "in frame (name)", and a self without one
// gets nothing more. levels counts the stack from Obj:trace down. Up to 22 levels the traceback is
// a header plus one line per level; from 23 levels on it keeps 23 lines, with a "..." line between
// the first levels and the last.
TEST(StackApi, AnnotatedTracebackNamesFramesAndTruncatesLikeTheStandardOne) {
  GameRun run = RunGame(R"lua(
local Obj = {__name = "MainMenu"}
local Numbered = {__name = 7}
local Unnamed = {}
local levels  -- the levels debugstack_annotated sees, counted by the standard library
function Obj:trace()
  local l = 1 while debug.getinfo(l) do l = l + 1 end levels = l - 1
  return (debugstack_annotated())
end
function Numbered:trace() return (Obj:trace()) end
function Unnamed:trace() return (Numbered:trace()) end
local function deep(n) if n == 0 then return (Unnamed:trace()) end return (deep(n - 1)) end
function wrap_init()
  local text = Unnamed:trace()
  print(text)
  for n = 0, 25 do
    local t = deep(n)
    local lines = select(2, t:gsub("\n", "\n")) + 1
    local total = levels
    local expect = total >= 23 and 23 or total + 1
    local dots = t:find("\n\t...\n", 1, true) ~= nil
    print("depth", n, lines == expect, dots == (total >= 23))
  end
  TriggerExit()
end
)lua");
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  // The first traceback in the log is the shallow one printed first: Obj:trace at 17,
  // Numbered:trace at 19, Unnamed:trace at 20 and wrap_init at 23.
  const std::vector<std::string> expected = {
      "stack traceback:",
      "\tdata/wrap.lua:17: in function 'trace' in frame (MainMenu)",
      "\tdata/wrap.lua:19: in function 'trace' in frame (7)",
      "\tdata/wrap.lua:20: in function 'trace'",
      "\tdata/wrap.lua:23: in function <data/wrap.lua:22>",
  };
  std::vector<std::string> lines;
  const std::string log = run.process.err;
  size_t start = log.find("stack traceback:");
  ASSERT_NE(start, std::string::npos) << log;
  std::istringstream in(log.substr(start));
  std::string line;
  while (lines.size() < expected.size() && std::getline(in, line)) lines.push_back(line);
  EXPECT_EQ(lines, expected);
  for (int n = 0; n <= 25; ++n)
    EXPECT_TRUE(Logged(run, "depth\t" + std::to_string(n) + "\ttrue\ttrue"))
        << n << run.process.err;
}

// data/wrap.lua sets a global and then raises. vesk/wrap.lua runs next in the same Lua state, so
// from_data is still set there. The vesk file is given kGamePrelude explicitly so that it has the
// prelude's definitions.
TEST(LoadScriptFile, FallsBackToVeskWhenDataRaisesInTheSameState) {
  GameRun run = RunGame(R"lua(
from_data = "data ran"
error("data breaks")
)lua",
                        {{"vesk/wrap.lua", std::string(kGamePrelude) + R"lua(
function wrap_init() print(from_data, "vesk ran") TriggerExit() end
)lua"}});
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "data ran\tvesk ran")) << run.process.err;
}

// For a missing, a failing and an unparsable vesk/wrap.lua, the last two messages are the failed
// check and then the vesk error.
TEST(LoadScriptFile, FatalWhenNeitherFolderRuns) {
  struct Case {
    std::map<std::string, std::string> files;
    std::string error;
  } cases[] = {
      {{}, "cannot open vesk/wrap.lua: No such file or directory"},
      {{{"vesk/wrap.lua", "error('vesk breaks too')"}}, "vesk/wrap.lua:1: vesk breaks too"},
      {{{"vesk/wrap.lua", "this is not lua"}}, "vesk/wrap.lua:1: '=' expected near 'is'"},
  };
  for (const Case& c : cases) {
    GameRun run = RunGame("error('data breaks')", c.files);
    EXPECT_EQ(run.process.exit_code, 1);
    // The min keeps the slice inside the log when it has fewer than two messages, and the ASSERT
    // then reports that case.
    std::vector<std::string> tail = {run.messages.end() - std::min<size_t>(2, run.messages.size()),
                                     run.messages.end()};
    ASSERT_EQ(tail.size(), 2u) << run.process.err;
    EXPECT_TRUE(std::regex_match(tail[0], std::regex("Error at vesk/script\\.cpp:[0-9]+ - 0")))
        << run.process.err;
    EXPECT_EQ(tail[1], c.error) << run.process.err;
  }
}

// wrap_init gets "cygwin", the executable's path and then the command-line arguments. Each frame
// calls UI_Loop and then gcstep, so the frame that calls TriggerExit still runs gcstep 3, but no
// fourth frame starts. Shutdown then calls the hand-over function before the state closes.
TEST(FrameLoop, CallsUiLoopThenGcstepAndFinishesTheFrameAfterTriggerExit) {
  GameRun run = RunGame(R"lua(
local frames = 0
function wrap_init(...) print("init", ...) end
function UI_Loop(ms)
  frames = frames + 1
  if frames == 1 then print("first ms is a number", type(ms) == "number" and ms >= 0) end
  if frames == 3 then TriggerExit() end
end
function gcstep() print("gcstep", frames) end
function fuckshit() print("handing over") return "state" end
)lua",
                        {}, {"one", "two"});
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "init\tcygwin\t" + TolvaneExe() + "\tone\ttwo")) << run.process.err;
  EXPECT_TRUE(Logged(run, "first ms is a number\ttrue")) << run.process.err;
  EXPECT_TRUE(Logged(run, "gcstep\t3")) << run.process.err;
  EXPECT_FALSE(Logged(run, "gcstep\t4")) << run.process.err;
  const std::vector<std::string> shutdown = {"handing over", "lua closing", "lua closed",
                                             "exiting"};
  EXPECT_EQ(MessagesFrom(run, "handing over", 4), shutdown) << run.process.err;
}

// A global pepperfish_profiler is stopped when the state closes, and its report is written into a
// file whose name starts with profile_ in the game's directory.
TEST(FrameLoop, ProfilerReportIsWrittenWhenTheStateCloses) {
  GameRun run = RunGame(R"lua(
pepperfish_profiler = {
  stop = function(self) print("profiler stopped") end,
  report = function(self, file) file:write("the report") end,
}
function wrap_init() TriggerExit() end
)lua");
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "profiler stopped"));
  EXPECT_TRUE(HasFileStartingWith(run.dir, "profile_")) << run.dir;
}

// Each failing call into the scripts: the log lines from the first one to the failed check.
TEST(ScriptFailures, EachCallLogsItsLinesAndEndsInTheFailedCheck) {
  struct Case {
    const char* code;
    std::vector<std::string> lines;
  } cases[] = {
      {"function UI_Loop() error('loop breaks') end",
       {"Crash", "data/wrap.lua:10: loop breaks", "saving"}},
      {"function gcstep() error('gc breaks') end",
       {"Crash", "data/wrap.lua:10: gc breaks", "saving"}},
      // wrap_init hands nothing over and is no crash of the frame loop.
      {"function wrap_init() error('init breaks') end", {"data/wrap.lua:10: init breaks"}},
      // Without generic_wrap the first frame's render fails, and so does the hand-over.
      {"function wrap_init() generic_wrap = nil end",
       {"attempt to call a nil value", "attempt to call a nil value"}},
      {"function wrap_init() UI_Loop = nil end",
       {"Crash", "data/wrap.lua:2: attempt to call local 'f' (a nil value)", "saving"}},
      {"function gcstep() error({}) end", {"Crash", "(error object is a table value)", "saving"}},
      {"function UI_Loop() GetScreenX(1) end",
       {"Crash", "data/wrap.lua:10: bad call to GetScreenX(); got (number)", "saving"}},
      {"function UI_Loop() error('a') end fuckshit_replaced = true "
       "function fuckshit() print('saving') error('b') end",
       {"Crash", "data/wrap.lua:10: a", "saving", "data/wrap.lua:10: b"}},
  };
  for (const Case& c : cases) {
    GameRun run = RunGame(std::string(c.code) + R"lua(
if not fuckshit_replaced then
  local saved = fuckshit
  function fuckshit() print("saving") return saved() end
end
)lua");
    SCOPED_TRACE(c.code);
    EXPECT_EQ(run.process.exit_code, 1) << run.process.err;
    // One message more than the expected lines is taken, and that last one must be the failed
    // check.
    const std::vector<std::string> got = MessagesFrom(run, c.lines[0], c.lines.size() + 1);
    ASSERT_EQ(got.size(), c.lines.size() + 1) << run.process.err;
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end() - 1), c.lines) << run.process.err;
    EXPECT_TRUE(std::regex_match(got.back(), std::regex("Error at vesk/script\\.cpp:[0-9]+ - 0")))
        << run.process.err;
  }
}

TEST(EngineApi, ScreenSizeAndName) {
  GameRun run = RunGame(R"lua(
function wrap_init() print(GetScreenX(), GetScreenY(), GetMidName(), WindowInFocus()) TriggerExit() end
)lua",
                        {}, {}, true);  // alone on its display, so no other window takes the focus
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "1024\t768\tTolVane\ttrue")) << run.process.err;
}

// SetNoTexture turns TEXTURE_2D off and loads the identity into the texture matrix, so the
// translation in m[13] and m[14] is gone. It leaves MODELVIEW as the matrix mode even though
// PROJECTION was current. ShowMouseCursor wants a boolean and gluPerspective wants four numbers.
TEST(EngineApi, SetNoTextureGluPerspectiveAndTheCursor) {
  GameRun run = RunGame(R"lua(
function UI_Loop()
  gl.Enable("TEXTURE_2D")
  gl.MatrixMode("TEXTURE") gl.Translate(0.5, 0.25, 0)
  gl.MatrixMode("PROJECTION")
  SetNoTexture()
  local m = gl.GetArray("TEXTURE_MATRIX")
  print("no texture", gl.IsEnabled("TEXTURE_2D"), gl.GetConst("MATRIX_MODE"), m[13], m[14], m[1])
  gl.MatrixMode("PROJECTION") gl.LoadIdentity()
  gluPerspective(90, 2, 1, 3)
  local p = gl.GetArray("PROJECTION_MATRIX")
  print("perspective", p[1], p[6], p[11], p[12], p[15])
  gl.MatrixMode("MODELVIEW")
  ShowMouseCursor(false)
  ShowMouseCursor(true)
  print(pcall(ShowMouseCursor, 1))
  print(pcall(gluPerspective, 90, 2, 1))
  print("mouse", type(GetMouseX()), type(GetMouseY()))
  TriggerExit()
end
)lua");
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "no texture\tfalse\tMODELVIEW\t0\t0\t1")) << run.process.err;
  // fovy 90 and aspect 2 from 1 to 3: x scale 1/2, y scale 1, depth -(3+1)/2 and -2*3*1/2.
  EXPECT_TRUE(Logged(run, "perspective\t0.5\t1\t-2\t-1\t-3")) << run.process.err;
  EXPECT_TRUE(Logged(run, "false\tbad call to ShowMouseCursor(boolean); got (number)"))
      << run.process.err;
  EXPECT_TRUE(Logged(run, "false\tbad call to gluPerspective(number, number, number, number); "
                          "got (number, number, number)"))
      << run.process.err;
  EXPECT_TRUE(Logged(run, "mouse\tnumber\tnumber")) << run.process.err;
}

// With XDG_DATA_HOME and XDG_CONFIG_HOME empty, the config directory falls back to
// HOME/.local/share/Tol Vane/, trailing slash included, and the desktop to HOME/Desktop. A second
// MakeConfigDirectory must not fail on the folders the first one made.
TEST(EngineApi, ConfigurationAndDesktopDirectoriesUnderTheHome) {
  const std::string home = MakeTempDir();
  GameRun run = RunGame(R"lua(
function wrap_init()
  print("config", GetConfigDirectory())
  MakeConfigDirectory()
  MakeConfigDirectory()  -- again, with every folder there already
  print("desktop", GetDesktopDirectory())
  print(pcall(GetConfigDirectory, "x"))
  TriggerExit()
end
)lua",
                        {}, {}, false, {"HOME=" + home, "XDG_DATA_HOME=", "XDG_CONFIG_HOME="});
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "config\t" + home + "/.local/share/Tol Vane/")) << run.process.err;
  EXPECT_TRUE(Logged(run, "desktop\t" + home + "/Desktop")) << run.process.err;
  EXPECT_TRUE(Logged(run, "false\tbad call to GetConfigDirectory(); got (string)"))
      << run.process.err;
  // stat confirms that the run left the config folder behind as a directory.
  struct stat info;
  ASSERT_EQ(stat((home + "/.local/share/Tol Vane").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// A measurement the script leaves open while the bars are shown still ends the game at the
// drawing's check, but the log first names it and the script position that opened it.
TEST(ScriptedObjects, AMeasurementLeftOpenUnderShownBarsIsNamedBeforeTheCheckFails) {
  // Perfbar_Set(true) shows the bars. The measurement opened in frame 2 is kept in an upvalue, so
  // it is still open when the bars are drawn. Both open measurements are named, the host's UI_Loop
  // first and then the script's with its arguments and line, before the pstack.empty() check
  // fails.
  const std::string code = R"lua(
Perfbar_Set(true)
local frames, kept = 0, nil
function UI_Loop()
  frames = frames + 1
  if frames == 2 then
    kept = Perfbar_Init(1, 0.5, 0)
  end
end
)lua";
  GameRun run = RunGame(code);
  EXPECT_EQ(run.process.exit_code, 1) << run.process.err;
  // The line of the Perfbar_Init call in data/wrap.lua, after the prelude.
  const std::string before_call =
      std::string(kGamePrelude) + code.substr(0, code.find("kept = Perfbar_Init"));
  // The call's line is one more than the newlines before it, counting the prelude's newlines and
  // the six in the code ahead of the call.
  const int line = 1 + int(std::count(before_call.begin(), before_call.end(), '\n'));
  EXPECT_TRUE(
      Logged(run, "Performance measurement left open while the bars are drawn: UI_Loop (host)"))
      << run.process.err;
  EXPECT_TRUE(Logged(
      run,
      "Performance measurement left open while the bars are drawn: Perfbar_Init(1, 0.5, 0) at "
      "data/wrap.lua:" +
          std::to_string(line)))
      << run.process.err;
  EXPECT_TRUE(std::any_of(run.messages.begin(), run.messages.end(), [](const std::string& m) {
    return m.rfind("Error at vesk/perfbar.cpp:", 0) == 0 &&
           m.find(" - pstack.empty()") != std::string::npos;
  })) << run.process.err;
}

// Destroy closes a measurement once, and a second Destroy is accepted without error. Perfbar_Init
// wants three numbers, Destroy called without self reports "got ()", and tostring of a measurement
// starts with "Perfbar_Init: ".
TEST(ScriptedObjects, PerfbarMeasurementsCloseOnceAndCheckTheirArguments) {
  GameRun run = RunGame(R"lua(
local frames = 0
function UI_Loop()
  frames = frames + 1
  if frames == 1 then
    local kept = Perfbar_Init(1, 0, 0)
    kept:Destroy()
    kept:Destroy()
    print(pcall(Perfbar_Init, 1, 0))
    print(pcall(kept.Destroy))
    print(tostring(kept):match("^Perfbar_Init: ") ~= nil)
    Perfbar_Set(true)
    Perfbar_Set(false)
  elseif frames == 2 then
    print("balanced so far")
    -- Dropped while the host measures UI_Loop: the host's close finds it on top.
    Perfbar_Init(0, 1, 0)
  elseif frames == 3 then
    TriggerExit()
  end
end
)lua");
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(
      Logged(run, "false\tbad call to Perfbar_Init(number, number, number); got (number, number)"))
      << run.process.err;
  EXPECT_TRUE(Logged(run, "false\tbad call to Perfbar_Init:Destroy(); got ()")) << run.process.err;
  EXPECT_TRUE(Logged(run, "true")) << run.process.err;
  // No "Horribly broken perfstack" appears before frame 2, so frame 1's opens and closes balance.
  // The measurement dropped in frame 2 brings one after it, and the game still exits 0.
  const size_t balanced = run.process.err.find("balanced so far");
  ASSERT_NE(balanced, std::string::npos);
  EXPECT_EQ(run.process.err.rfind("Horribly broken perfstack", balanced), std::string::npos)
      << run.process.err;
  EXPECT_NE(run.process.err.find("Horribly broken perfstack", balanced), std::string::npos)
      << run.process.err;
}

}  // namespace
