// The standard library for games (lua/tolvane.lua and lua/tolvane/), used by games run by the
// real host: drawing read back from the window, text through its cache, keys and the mouse
// pressed for real, time, saving, and the callbacks it defines.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <regex>

#include "support/game_runner.h"
#include "support/image_files.h"
#include "support/sound_files.h"

namespace {

// A game that uses the library: no prelude of its own callbacks.
GameRun RunLibraryGame(const std::string& wrap_lua,
                       const std::map<std::string, std::string>& files = {},
                       bool own_display = false) {
  // Each run gets a fresh HOME and an empty XDG_DATA_HOME, so whatever a game saves lands in a
  // directory belonging to that run alone.
  const std::string home = MakeTempDir();
  return RunGame(wrap_lua, files, {}, own_display, {"HOME=" + home, "XDG_DATA_HOME="}, false);
}

// What a game prints, in order, from the messages starting with `prefix`.
std::vector<std::string> Printed(const GameRun& run, const std::string& prefix) {
  // Lines keep the order they were printed in, so tests can compare whole sequences. rfind(prefix,
  // 0) == 0 tests whether a line starts with the prefix.
  std::vector<std::string> lines;
  for (const std::string& m : run.messages)
    if (m.rfind(prefix, 0) == 0) lines.push_back(m);
  return lines;
}

// Each helper draws in render on a dark blue background; the game reads pixels back in the same
// render (window rows count from the bottom) and prints them as "px <what> r g b" in 0..255.
TEST(TolvaneDraw, ShapesPicturesAndTextLandWhereTheySay) {
  // The 4 x 2 white PNG reaches the game as data/white.png. Tinting, turning and mirroring it are
  // then checked through single pixels.
  const std::string dir = MakeTempDir();
  RgbaPicture picture = SolidPicture(4, 2, 255, 255, 255, 255);
  WritePngFile(dir + "/white.png", picture);
  // The game draws only on frame 1, reads pixels back in that same render, and exits on frame 3.
  // Each y is read at GetScreenY() - 1 - y because window rows count from the bottom.
  GameRun run = RunLibraryGame(R"lua(
local tv = require("tolvane")
local white = tv.picture("white")
local RED, GREEN = {1, 0, 0}, {0, 1, 0}
local function px(what, x, y)
  local t = {}
  gl.ReadPixels(x, GetScreenY() - 1 - y, 1, 1, "RGB", t)
  print(string.format("px %s %d %d %d", what, t[1] * 255 + 0.5, t[2] * 255 + 0.5, t[3] * 255 + 0.5))
end
local frames = 0
function UI_Loop() frames = frames + 1 if frames == 3 then TriggerExit() end end
function render()
  if frames ~= 1 then return end
  tv.draw.background(0, 0, 0.2)
  tv.draw.rectangle(10, 10, 20, 10, RED)
  tv.draw.rectangle(60, 20, -20, -10, GREEN)              -- negative sizes: 40..59, 10..19
  tv.draw.rectangle_outline(100, 10, 20, 20, RED, 2)
  tv.draw.line(10, 50, 60, 50, GREEN, 1)
  tv.draw.circle(200, 200, 30, RED)
  tv.draw.circle_outline(300, 200, 30, GREEN, 2)
  tv.draw.picture(white, 400, 100, 0, 1, {1, 1, 0})
  tv.draw.picture(white, 500, 100, math.pi / 2, 1)       -- 4 x 2 turned about its centre: 2 x 4
  tv.draw.picture(white, 600, 100, 0, {-2, 3})           -- mirrored: 8 x 6 about the centre
  tv.draw.text("Wide text", 512, 300, 40, GREEN, "center")
  local w, h = tv.text_size("Wide text", 40)
  print("text size", w > 100 and w < 300, h >= 40 and h < 60)
  px("background", 5, 5)
  px("rectangle", 29, 19) px("rectangle outside", 30, 20)
  px("negative", 40, 10) px("negative outside", 60, 20)
  px("outline", 101, 11) px("outline inside", 110, 20)
  px("line", 30, 50)
  px("circle", 200, 200) px("circle edge", 226, 200) px("circle outside", 200, 232)
  px("ring", 300, 170) px("ring inside", 300, 200)
  px("tinted", 401, 100) px("tinted outside", 404, 100)
  px("turned", 501, 99) px("turned outside", 500, 100)
  px("mirrored", 598, 98) px("mirrored outside", 597, 100)
  px("text left of the box", 512 - w / 2 - 2, 300 + h / 2)
  -- The green of the text on one row across it: inside the box it says it takes.
  local row, first, last = {}, nil, nil
  local left = math.floor(512 - w / 2) - 20
  gl.ReadPixels(left, GetScreenY() - 1 - (300 + math.floor(h / 2)), w + 40, 1, "RGB", row)
  for i = 0, w + 39 do
    if row[3 * i + 2] > 0.5 then first = first or left + i last = left + i end
  end
  print("text within its box", first ~= nil and first >= 512 - w / 2 - 1 and last <= 512 + w / 2 + 1)
end
)lua",
                               {{"data/white.png", ReadFile(dir + "/white.png")}});
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  // The background's blue, 0.2, becomes 0.2 * 255 + 0.5 = 51.5 and prints as 51. The rectangle
  // (10, 10, 20, 10) covers 10..29 by 10..19, so (29, 19) is red and (30, 20) is background. White
  // tinted by {1, 1, 0} gives 255 255 0.
  const std::vector<std::string> expected = {
      "px background 0 0 51",        "px rectangle 255 0 0",
      "px rectangle outside 0 0 51", "px negative 0 255 0",
      "px negative outside 0 0 51",  "px outline 255 0 0",
      "px outline inside 0 0 51",    "px line 0 255 0",
      "px circle 255 0 0",           "px circle edge 255 0 0",
      "px circle outside 0 0 51",    "px ring 0 255 0",
      "px ring inside 0 0 51",       "px tinted 255 255 0",
      "px tinted outside 0 0 51",    "px turned 255 255 255",
      "px turned outside 0 0 51",    "px mirrored 255 255 255",
      "px mirrored outside 0 0 51",  "px text left of the box 0 0 51"};
  // The whole list is compared in order, so a missing, extra or reordered px line fails the test.
  EXPECT_EQ(Printed(run, "px "), expected) << run.process.err;
  EXPECT_TRUE(Logged(run, "text size\ttrue\ttrue")) << run.process.err;
  EXPECT_TRUE(Logged(run, "text within its box\ttrue")) << run.process.err;
}

// Unchanged text costs no allocation; changing text keeps the cache small; one frame per text
// and size.
TEST(TolvaneText, CacheAllocatesNothingForUnchangedTextAndStaysSmall) {
  // One cache entry is kept per text and size. The 100 labels at size 20, plus labels[1] again at
  // size 30, make 101 entries. Between frames 21 and 61 the collector is stopped and the same
  // texts are redrawn, so the count must not grow. After frame 61 a new text appears on every
  // frame, and fewer than 200 entries after 300 frames shows that old ones are dropped.
  GameRun run = RunLibraryGame(R"lua(
local tv = require("tolvane")
local cache = require("tolvane.text")
jit.off()  -- compiling traces takes memory of its own
local frames, before = 0, nil
local labels = {}
for i = 1, 100 do labels[i] = "label " .. i end
local YELLOW = {1, 1, 0}
function render()
  for i = 1, 100 do tv.draw.text(labels[i], (i % 10) * 100, math.floor(i / 10) * 60, 20, YELLOW) end
  tv.draw.text(labels[1], 0, 700, 30)
  -- A text that changes every frame, once the measuring is done.
  if frames > 61 then tv.draw.text("frame " .. frames, 500, 700) end
end
function gcstep() end
function UI_Loop()
  frames = frames + 1
  if frames == 5 then print("cached", cache.cached()) end
  if frames == 20 then collectgarbage("collect") collectgarbage("stop") end
  if frames == 21 then before = collectgarbage("count") end
  if frames == 61 then
    print("bytes allocated", (collectgarbage("count") - before) * 1024)
    collectgarbage("restart")
  end
  if frames == 300 then print("cached after 300 frames", cache.cached() < 200) TriggerExit() end
end
)lua");
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  // The count is read on frame 5, before any changing text is drawn.
  EXPECT_TRUE(Logged(run, "cached\t101")) << run.process.err;
  // A difference of zero in collectgarbage("count") over 40 frames means that redrawing unchanged
  // text allocates nothing.
  EXPECT_TRUE(Logged(run, "bytes allocated\t0")) << run.process.err;
  EXPECT_TRUE(Logged(run, "cached after 300 frames\ttrue")) << run.process.err;
}

// Real key presses and a click (xdotool, on a display of the game's own): full names reach the
// right keys, the mouse's press and release come with the pointer's position.
TEST(TolvaneInput, FullKeyNamesAndMouseButtonsWithPositions) {
  // The last argument gives the game its own display, so the xdotool keys and click sent on frame
  // 3 reach this game. "Next" is the pagedown key, and shift+a presses Shift for both "lshift" and
  // "shift". The game exits 5 frames after the release, or at frame 5000 if the click never
  // arrives.
  GameRun run = RunLibraryGame(R"lua(
local tv = require("tolvane")
local names = {"space", "tab", "backspace", "left", "f1", "f5", "home", "pagedown", "s", "l",
               "return", "lshift", "shift"}
local seen = {}
local frames, clicked = 0, false
function UI_Loop()
  frames = frames + 1
  for _, name in ipairs(names) do
    for _, what in ipairs({"pressed", "released"}) do
      if tv.key[what](name) and not seen[name .. what] then
        seen[name .. what] = true
        print("key", name, what)
      end
    end
  end
  local pressed, x, y = tv.mouse.pressed()
  if pressed then print("mouse pressed", x, y) end
  local released, rx, ry = tv.mouse.released("left")
  if released then print("mouse released", rx, ry) clicked = frames end
  if frames == 3 then
    os.execute("xdotool key space Tab BackSpace Left F1 F5 Home Next Return shift+a")
    os.execute("xdotool mousemove --window $(xdotool search --name 'Tol Vane' | head -n 1) 300 200 click 1")
  end
  if clicked and frames == clicked + 5 then TriggerExit() end
  if frames > 5000 then print("timed out") TriggerExit() end
end
)lua",
                               {}, true);
  ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
  for (const char* name : {"space", "tab", "backspace", "left", "f1", "f5", "home", "pagedown",
                           "return", "lshift", "shift"}) {
    // Every name has to report both a press and a release.
    EXPECT_TRUE(Logged(run, std::string("key\t") + name + "\tpressed")) << name << run.process.err;
    EXPECT_TRUE(Logged(run, std::string("key\t") + name + "\treleased")) << name;
  }
  // "space" is not the S key, nor "left" the L key.
  EXPECT_FALSE(Logged(run, "key\ts\tpressed"));
  EXPECT_FALSE(Logged(run, "key\tl\tpressed"));
  // The reported position equals the window-relative coordinates given to mousemove, for both the
  // press and the release.
  EXPECT_TRUE(Logged(run, "mouse pressed\t300\t200")) << run.process.err;
  EXPECT_TRUE(Logged(run, "mouse released\t300\t200")) << run.process.err;
}

TEST(TolvaneInput, UnknownNamesAreErrorsAtTheCallersLine) {
  GameRun run = RunLibraryGame(R"lua(
local tv = require("tolvane")
function wrap_init()
  print(pcall(tv.key.down, "spacebar"))
  print(pcall(tv.mouse.down, "wheel"))
  print(tv.key.known("kp5"), tv.key.known("Space"))
  tv.key.pressed("Left")
end
)lua");
  EXPECT_EQ(run.process.exit_code, 1);
  EXPECT_TRUE(Logged(run,
                     "false\t\"spacebar\" is not a key name (docs/scripting.md lists "
                     "them: \"space\", \"left\", \"a\", \"f1\", ...)"))
      << run.process.err;
  EXPECT_TRUE(Logged(run,
                     "false\t\"wheel\" is not a mouse button: \"left\", \"right\" or "
                     "\"middle\""))
      << run.process.err;
  EXPECT_TRUE(Logged(run, "true\tfalse")) << run.process.err;
  EXPECT_TRUE(Logged(run,
                     "data/wrap.lua:7: \"Left\" is not a key name (docs/scripting.md lists "
                     "them: \"space\", \"left\", \"a\", \"f1\", ...)"))
      << run.process.err;
}

TEST(TolvaneTime, SecondsAndFramesPerSecondFollowUiLoop) {
  // Five advances of 100 ms give a time of 0.5 s, a delta of 0.1 s and 1 / 0.1 = 10 frames per
  // second. Real frames then add to the 500 ms already counted, so tv.time() equals (500 +
  // total_ms) / 1000.
  GameRun run = RunLibraryGame(R"lua(
local tv = require("tolvane")
local clock = require("tolvane.clock")
local total_ms = 0
function wrap_init()
  for i = 1, 5 do clock.advance(100) end   -- five frames of 100 ms
  print("made up", tv.time(), tv.delta(), tv.fps())
end
function UI_Loop(ms)
  total_ms = total_ms + ms
  if total_ms >= 300 then
    print("real", tv.time() == (500 + total_ms) / 1000, tv.delta() == ms / 1000, tv.fps() > 0)
    TriggerExit()
  end
end
)lua");
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "made up\t0.5\t0.1\t10")) << run.process.err;
  EXPECT_TRUE(Logged(run, "real\ttrue\ttrue\ttrue")) << run.process.err;
}

TEST(TolvaneSave, TablesRoundTripThroughTextAndFiles) {
  // Each value must decode back to something that encodes to the same text. This covers awkward
  // string bytes, sparse arrays, boolean and fractional keys, infinities, large and tiny numbers,
  // bare values, nested empty tables, and keys that are not plain names. A NaN cannot be compared,
  // so it is checked by nan ~= nan.
  GameRun run = RunLibraryGame(R"lua(
local tv = require("tolvane")
local cases = {
  {1, 2, 3}, {a = 1, b = {c = "x\0y\r\n\t\"'\\"}}, {[1] = "a", [3] = "c"}, {[true] = false, [1.5] = -0.25},
  {x = 1/0, y = -1/0, z = 2^60, w = 1e-300, v = 0.1}, "text", 42, true, {}, {{}, {{}}},
  {["not a name"] = 1, ["end"] = 2, _ok = 3},
}
for i, value in ipairs(cases) do
  local text = tv.encode(value)
  local back = tv.decode(text)
  print("round trip", i, back ~= nil and tv.encode(back) == text)
end
print(tv.encode({names = {"a", "b"}, score = 10, [true] = 1}))
local nan = tv.decode(tv.encode(0/0))
print("nan", nan ~= nan)
print(pcall(tv.encode, {f = print}))
local loop = {} loop.self = loop
print(pcall(tv.encode, loop))
for _, bad in ipairs({"{", "{a = }", "os.exit()", "{a = 1} x", "\"abc", "{[{}] = 1}",
                      string.rep("{", 300) .. string.rep("}", 300)}) do
  print("bad", tv.decode(bad))
end
print("saved", tv.save("slot-1", {level = 3, name = "Ann"}))
local back = tv.load("slot-1")
print("loaded", back.level, back.name)
local file = io.open(GetConfigDirectory() .. "slot-1.save", "w") file:write("os.exit(3)") file:close()
print("tampered", tv.load("slot-1"))
print("missing", tv.load("nothing") == nil)
print(pcall(function() local ok = tv.save("../outside", {}) return ok end))
function wrap_init() TriggerExit() end
)lua");
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  // One check per entry of the 11 cases in the Lua table.
  for (int i = 1; i <= 11; ++i)
    EXPECT_TRUE(Logged(run, "round trip\t" + std::to_string(i) + "\ttrue")) << i;
  // The expected text fixes the order in which encode writes keys: [true], then names, then score.
  EXPECT_TRUE(Logged(run, "{[true] = 1, names = {\"a\", \"b\"}, score = 10}")) << run.process.err;
  EXPECT_TRUE(Logged(run, "nan\ttrue"));
  EXPECT_TRUE(Logged(run, "false\tcannot save the value.f: it is a function"));
  EXPECT_TRUE(Logged(run, "false\tcannot save the value.self: the table contains itself"));
  // Each bad text fails at a stated byte. "{" ends at byte 2, "{a = }" has no number at byte 6,
  // "os.exit()" is not data at byte 1, and " x" after the table starts at byte 9. The 300 nested
  // braces are refused at byte 201, so 200 levels still decode.
  for (const char* message :
       {"bad\tnil\tbyte 2: the text ends early", "bad\tnil\tbyte 6: not a number",
        "bad\tnil\tbyte 1: not a number", "bad\tnil\tbyte 9: unexpected text after the value",
        "bad\tnil\tbyte 1: unfinished string", "bad\tnil\tbyte 3: a key is a table",
        "bad\tnil\tbyte 201: tables nested too deeply"})
    EXPECT_TRUE(Logged(run, message)) << message << run.process.err;
  EXPECT_TRUE(Logged(run, "saved\ttrue"));
  EXPECT_TRUE(Logged(run, "loaded\t3\tAnn")) << run.process.err;
  // A save file holding "os.exit(3)" is refused at byte 1 instead of being run, and exit code 0
  // confirms that it was not run. The message includes the file's path, so only its parts are
  // matched.
  EXPECT_TRUE(std::any_of(run.messages.begin(), run.messages.end(), [](const std::string& m) {
    return m.rfind("tampered\tnil\t", 0) == 0 && m.find("slot-1.save: byte 1") != std::string::npos;
  })) << run.process.err;
  EXPECT_TRUE(Logged(run, "missing\ttrue"));
  // The pcall error must carry the game's file and some line number, followed by the save-name
  // rule.
  EXPECT_TRUE(std::any_of(run.messages.begin(), run.messages.end(), [](const std::string& m) {
    return std::regex_match(m,
                            std::regex("false\tdata/wrap\\.lua:[0-9]+: \"\\.\\./outside\" is not a "
                                       "save name: letters, digits, '_', '-' and '\\.', no "
                                       "folders"));
  })) << run.process.err;
}

// A game that defines nothing but what it needs runs; its error comes with a traceback, once.
TEST(TolvaneCallbacks, DefaultsForTheRestAndATracebackWithEachError) {
  // The game defines only UI_Loop; the library supplies the other callbacks. The error raised on
  // frame 3 ends the game with exit code 1.
  GameRun run = RunLibraryGame(R"lua(
local tv = require("tolvane")
local frames = 0
local function fail() error("third frame breaks") end
function UI_Loop(ms)
  frames = frames + 1
  if frames == 3 then fail() end
end
)lua");
  EXPECT_EQ(run.process.exit_code, 1);
  EXPECT_TRUE(Logged(run, "data/wrap.lua:4: third frame breaks")) << run.process.err;
  const std::string& err = run.process.err;
  EXPECT_NE(err.find("third frame breaks\nstack traceback:\n\t[C]: in function 'error'\n\t"
                     "data/wrap.lua:4: in function 'fail'\n\tdata/wrap.lua:7: in function"),
            std::string::npos)
      << err;
  // If the first and last "stack traceback:" are at the same place, the traceback appears exactly
  // once.
  EXPECT_EQ(err.find("stack traceback:"), err.rfind("stack traceback:")) << err;
}

// A game's own modules of the library's names, in its folder, are the ones require finds.
TEST(TolvaneModules, AGamesOwnModulesOfTheSameNameWin) {
  // RunGame is used here, without the library preset, and the game's folder holds its own
  // tolvane.lua and tolvane/clock.lua. Both requires must return the game's tables.
  GameRun run = RunGame(R"lua(
function wrap_init()
  print("module", require("tolvane").whose, require("tolvane.clock").whose)
  TriggerExit()
end
)lua",
                        {{"tolvane.lua", "return {whose = 'the game'}"},
                         {"tolvane/clock.lua", "return {whose = 'the game too'}"}});
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "module\tthe game\tthe game too")) << run.process.err;
}

// The library defines render, so the game's own Render is a helper the log leaves alone.
TEST(TolvaneCallbacks, AGamesOwnGenericWrapStaysAndItsHelperNamedLikeACallbackIsLeftAlone) {
  // generic_wrap is defined before the library is required. The library keeps it, and logs that
  // time, fps and the text cache then advance only through tolvane.wrap.
  GameRun run = RunLibraryGame(R"lua(
function generic_wrap(f, ...) return f(...) end
local tv = require("tolvane")
function Render() end
function wrap_init() TriggerExit() end
)lua");
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run,
                     "tolvane: the game's own generic_wrap stays; tolvane.time(), "
                     "tolvane.fps() and the text cache advance only when it calls "
                     "tolvane.wrap(f, ...)"))
      << run.process.err;
  // A global named Render must not bring the warning that the log gives for callback names.
  EXPECT_EQ(run.process.err.find("Render is defined"), std::string::npos) << run.process.err;
}

// A helper given a wrong argument: its error is at the game's line and names the helper, the
// argument and what it got.
struct BadCall {
  const char* call;
  // The line number is filled in by the test from the call's position in the game.
  const char* error;  // after "data/wrap.lua:<line>: "
};
// Each entry becomes one line of render, in this order, so its index decides which line its error
// must name.
const BadCall kBadCalls[] = {
    {"tv.draw.picture(nil, 10, 10)",
     "tv.draw.picture: argument 1 should be a picture from tv.picture(), got nil"},
    {"tv.draw.picture(ball, 10, '10')",
     "tv.draw.picture: argument 3 should be a number, got \"10\""},
    {"tv.draw.picture(ball, 10, 10, 0, 'big')",
     "tv.draw.picture: argument 5 should be a number, a table {sx, sy} or nil, got \"big\""},
    {"tv.draw.rectangle(1, 2, 3, 4, 'red')",
     "tv.draw.rectangle: argument 5 should be a colour {r, g, b} or {r, g, b, a} of numbers "
     "from 0 to 1, got \"red\""},
    {"tv.draw.rectangle(1, 2, 3, 4, {red = 1})",
     "tv.draw.rectangle: argument 5 should be a colour {r, g, b} or {r, g, b, a} of numbers "
     "from 0 to 1, got {nil, nil, nil, nil}"},
    {"tv.draw.rectangle(1, nil, 3, 4)",
     "tv.draw.rectangle: argument 2 should be a number, got nil"},
    {"tv.draw.rectangle_outline(1, 2, 3, 4, nil, '2')",
     "tv.draw.rectangle_outline: argument 6 should be a width in pixels, or nil for 1, got \"2\""},
    {"tv.draw.line(1, 2, 3, {}, {1, 1, 1})",
     "tv.draw.line: argument 4 should be a number, got a table"},
    {"tv.draw.circle(1, 2, 3, true)",
     "tv.draw.circle: argument 4 should be a colour {r, g, b} or {r, g, b, a} of numbers from 0 "
     "to 1, got true"},
    {"tv.draw.circle_outline(1, 2, 3, nil, {})",
     "tv.draw.circle_outline: argument 5 should be a width in pixels, or nil for 1, got a table"},
    {"tv.draw.background(0, 0)", "tv.draw.background: argument 3 should be a number, got nil"},
    {"tv.draw.text(nil, 10, 10)",
     "tv.draw.text: argument 1 should be a string or a number, got nil"},
    {"tv.draw.text('Hi', 10, 10, '20')",
     "tv.draw.text: argument 4 should be a height in pixels, or nil for 24, got \"20\""},
    {"tv.draw.text('Hi', 10, 10, 20, 'yellow')",
     "tv.draw.text: argument 5 should be a colour {r, g, b} or {r, g, b, a} of numbers from 0 to "
     "1, got \"yellow\""},
    {"tv.text_size({}, 20)",
     "tv.text_size: argument 1 should be a string or a number, got a table"},
    {"tv.picture(7)",
     "tv.picture: argument 1 should be the name of a file under data/ without its extension, got "
     "7"},
    {"tv.sound.play('eat.wav')",
     "tv.sound.play: argument 1 should be a name without its extension (the host adds .caf, "
     ".ogg, .wav or .flac), got \"eat.wav\""},
    {"tv.sound.loop('hum', 2)",
     "tv.sound.loop: argument 2 should be a volume from 0 to 1, or nil for 1, got 2"},
    {"tv.sound.play('hum', 1, 5)",
     "tv.sound.play: argument 3 should be a group's name, or nil for \"effects\", got 5"},
    {"tv.sound.stop(nil)",
     "tv.sound.stop: argument 1 should be a sound from tv.sound.loop(), got nil"},
    {"tv.sound.volume(3)", "tv.sound.volume: argument 1 should be a group's name, got 3"},
};

TEST(TolvaneChecks, AWrongArgumentIsAnErrorAtTheGamesLineNamingHelperArgumentAndValue) {
  std::string game = R"lua(local tv = require("tolvane")
local ball = tv.picture("ball")
local function report(f) print("error", select(2, pcall(f))) end
function render()
)lua";
  const int first_line = 5;
  for (const BadCall& bad : kBadCalls)
    game += "  report(function() " + std::string(bad.call) + " end)\n";
  // A number passed as text has to draw without an error, so the print after it runs.
  game += "  tv.draw.text(12, 10, 10) print('a number is text')\n  TriggerExit()\nend\n";
  // 4 x 4 pixels x 4 RGBA bytes = 64 bytes, all 255, which makes an opaque white picture.
  RgbaPicture ball{4, 4, std::vector<unsigned char>(64, 255)};
  const std::string dir = MakeTempDir();
  ASSERT_TRUE(WritePngFile(dir + "/ball.png", ball));
  GameRun run = RunLibraryGame(game, {{"data/ball.png", ReadFile(dir + "/ball.png")}});
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  const std::vector<std::string> errors = Printed(run, "error\t");
  // Asserting the sizes first keeps the indexed loop inside both arrays.
  ASSERT_EQ(errors.size(), std::size(kBadCalls)) << run.process.err;
  // pcall's message begins with "data/wrap.lua:<line>: ", where the line is that of the bad call.
  for (size_t i = 0; i < errors.size(); ++i)
    EXPECT_EQ(errors[i],
              "error\tdata/wrap.lua:" + std::to_string(first_line + i) + ": " + kBadCalls[i].error);
  EXPECT_TRUE(Logged(run, "a number is text"));
}

// Plays the beep through the library in a group set to `volume`, loops it and stops the loop,
// and lets the sound play out; returns the loudest sample of the mixed output.
float PeakOfLibrarySounds(const std::string& volume) {
  // The wave driver, set by the config file and by ALSOFT_DRIVERS, writes the mixed output to
  // mixed.wav instead of a device, so the peak can be read back.
  const std::string sound_dir = MakeTempDir();
  WriteFile(sound_dir + "/alsoft.conf",
            "[general]\ndrivers=wave\n[wave]\nfile=" + sound_dir + "/mixed.wav\n");
  GameRun run = RunGame(
      R"lua(
local tv = require("tolvane")
local frames = 0
function wrap_init()
  tv.sound.volume("effects", )lua" +
          volume + R"lua()
  tv.sound.volume("music", 0.5)
  print("volumes", tv.sound.volume("effects"), tv.sound.volume("music"), tv.sound.volume("x"))
  tv.sound.play("beep")
  tv.sound.stop(tv.sound.loop("beep", 0.5))
end
function UI_Loop() frames = frames + 1 if frames == 30 then TriggerExit() end end
)lua",
      {{"data/beep.wav", EncodeTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 2205)}}, {}, false,
      {"HOME=" + MakeTempDir(), "ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + sound_dir + "/alsoft.conf"},
      false);
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  // The volumes must read back as set: effects as given, music 0.5, and the unset group as 1.
  EXPECT_TRUE(Logged(run, "volumes\t" + volume + "\t0.5\t1")) << run.process.err;
  return Peak(ReadSoundFile(sound_dir + "/mixed.wav"));
}

TEST(TolvaneSound, PlaysAtItsGroupsVolume) {
  // Both sounds go to the default "effects" group. At volume 1 the beep is heard, and at 0 the
  // whole mix stays exactly silent.
  EXPECT_GT(PeakOfLibrarySounds("1"), 0.1f);
  EXPECT_EQ(PeakOfLibrarySounds("0"), 0.0f);
}

// The state hand-over under the library's names, across a real F12 reload; and the line height
// tv.text_size gives, as the guide states it.
TEST(TolvaneState, SaveAndRestoreUnderReadableNamesAcrossAReload) {
  // Runs on its own display so that the F12 from xdotool on frame 3 reloads the game. The restore
  // hook decodes the saved text and increases the generation, and the game exits once it sees
  // generation 2, or after 600 frames.
  GameRun run = RunLibraryGame(R"lua(
local tv = require("tolvane")
local state = {generation = 1}
tv.on_save_state(function() print("saving", state.generation) return tv.encode(state) end)
tv.on_restore_state(function(text)
  state = tv.decode(text)
  state.generation = state.generation + 1
  print("restored", state.generation)
end)
print("size", tv.text_size("Start", 44))
print(pcall(tv.on_save_state, "save"))
local frames = 0
function UI_Loop()
  frames = frames + 1
  if frames == 3 and state.generation == 1 then os.execute("xdotool key F12") end
  if state.generation == 2 or frames > 600 then TriggerExit() end
end
)lua",
                               {}, true);
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  const std::vector<std::string> hand_over = Printed(run, "saving");
  // Two hand-overs are expected, the first saving generation 1 and the second generation 2.
  EXPECT_EQ(hand_over, (std::vector<std::string>{"saving\t1", "saving\t2"})) << run.process.err;
  EXPECT_TRUE(Logged(run, "restored\t2")) << run.process.err;
  // The size is printed once each time the script loads, before and after the reload, and both
  // times it is 126 by 56.
  EXPECT_EQ(Printed(run, "size\t"), (std::vector<std::string>{"size\t126\t56", "size\t126\t56"}));
  // A hook that is not a function is refused with the usual helper, argument and value message.
  EXPECT_TRUE(Logged(run, "false\ttv.on_save_state: argument 1 should be a function, got \"save\""))
      << run.process.err;
}

}  // namespace
