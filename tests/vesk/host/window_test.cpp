// Games in a real window on the virtual display: screenshots and the warning pattern, textures
// for scripts, text frames, performance bars, the F12 reload and the key names of real key
// presses (the games press keys themselves through xdotool).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/game_runner.h"
#include "support/image_files.h"

namespace {

// True when the picture's pixel is within 2 of the colour on every channel.
bool Near(const RgbaPicture& picture, int x, int y, int r, int g, int b, int a) {
  // The unsigned chars promote to int before the subtraction, so a darker pixel gives a negative
  // difference that std::abs turns round; e.g. 253 against 255 gives 2, still within the
  // tolerance.
  const unsigned char* p = picture.At(x, y);
  return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2 &&
         std::abs(p[3] - a) <= 2;
}

// Formats the pixel as "r,g,b,a" in decimal for failure messages; e.g. opaque white prints
// "255,255,255,255".
std::string Pixel(const RgbaPicture& picture, int x, int y) {
  const unsigned char* p = picture.At(x, y);
  return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
         std::to_string(p[3]);
}

// Returning true from render draws the warning pattern, as the checks below expect; frame 3 writes
// one screenshot and tries one into folders that don't exist, which must fail.
TEST(Screenshot, WarningPatternTopRowFirstWithTheFramebuffersAlpha) {
  GameRun run = RunGame(R"lua(
local frames = 0
function render() return true end
function UI_Loop()
  frames = frames + 1
  if frames == 3 then
    print("shot", ScreenshotTo("shot.png"))
    print("missing folder", ScreenshotTo("no/such/folder/shot.png"))
    TriggerExit()
  end
end
)lua");
  ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "shot\ttrue")) << run.process.err;
  EXPECT_TRUE(Logged(run, "missing folder\tfalse")) << run.process.err;
  // The host logs the size of each screenshot it writes; the centre 512, 384 used below is half of
  // this 1024 x 768.
  EXPECT_TRUE(Logged(run, "screeny 1024x768")) << run.process.err;
  // The failed ScreenshotTo must not have created even the first folder of its path.
  EXPECT_FALSE(FileExists(run.dir + "/no"));

  // ReadPngFile reports the file's stored format through `format`; RGBA is expected, so the
  // framebuffer's alpha has a place in the file.
  png_uint_32 format = 0;
  RgbaPicture shot = ReadPngFile(run.dir + "/shot.png", &format);
  ASSERT_EQ(shot.width, 1024);
  ASSERT_EQ(shot.height, 768);
  EXPECT_EQ(format, png_uint_32(PNG_FORMAT_RGBA));
  // 10 x 4 squares of side 51 around the centre; white where i + j is even. A picture upside
  // down would swap the colours, since the rows run from j = -2 to 1.
  for (int i = -5; i <= 4; ++i) {
    for (int j = -2; j <= 1; ++j) {
      // The centre of square (i, j): e.g. i = -5, j = -2 gives x = 512 - 255 + 25 = 282 and y =
      // 384 - 102 + 25 = 307, the middle of the top-left square.
      const int x = 512 + i * 51 + 25, y = 384 + j * 51 + 25;
      // For a negative odd sum, % gives -1, which still differs from 0; e.g. i = -5, j = -2 gives
      // -7 % 2 = -1, so the top-left square must be red: red is 255 in both colours, and green and
      // blue tell them apart.
      const bool white = (i + j) % 2 == 0;
      EXPECT_TRUE(Near(shot, x, y, 255, white ? 255 : 0, white ? 255 : 0, 255))
          << i << "," << j << ": " << Pixel(shot, x, y);
    }
  }
  // Outside the pattern the cleared framebuffer shows, alpha included.
  EXPECT_TRUE(Near(shot, 512 - 5 * 51 - 3, 384, 0, 0, 0, 0)) << Pixel(shot, 512 - 5 * 51 - 3, 384);
  // Row j = 1 ends at y = 384 + 2 * 51 = 486, so y = 489 lies three pixels below the pattern,
  // where the cleared alpha of 0 must reach the file.
  EXPECT_TRUE(Near(shot, 512, 384 + 2 * 51 + 3, 0, 0, 0, 0)) << Pixel(shot, 512, 384 + 2 * 51 + 3);
}

// render cycles through false, 1, "yes" and nil; frames 2 to 5 write shot3, shot4, shot1 and
// shot2, so all four files exist when the game ends.
TEST(Screenshot, RenderResultsOtherThanTrueDrawNothing) {
  GameRun run = RunGame(R"lua(
local frames = 0
local results = {false, 1, "yes", nil}
function render() return results[frames % 4 + 1] end
function UI_Loop()
  frames = frames + 1
  if frames >= 2 then ScreenshotTo("shot" .. (frames % 4 + 1) .. ".png") end
  if frames == 5 then TriggerExit() end
end
)lua");
  ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
  for (int k = 1; k <= 4; ++k) {
    RgbaPicture shot = ReadPngFile(run.dir + "/shot" + std::to_string(k) + ".png");
    ASSERT_EQ(shot.width, 1024) << k;
    // Square (0, 0) of the pattern would be white here; each shot must instead hold the cleared
    // black with alpha 0.
    EXPECT_TRUE(Near(shot, 512 + 25, 384 + 25, 0, 0, 0, 0)) << k << ": " << Pixel(shot, 537, 409);
  }
}

// Whatever pixel state a script leaves (gl.PixelStore in both directions, gl.PixelTransfer), the
// host's own uploads (a texture, the glyphs of a new text size) and its screenshot move the
// pixels as they are, and the script finds its state as it left it.
TEST(Screenshot, TheScriptsPixelStateLeavesTheHostsPicturesAlone) {
  // Red grows by 30 per column and green by 30 per row, so each texel names its own place; e.g.
  // texel (3, 2) is 90, 60, 200, 255.
  RgbaPicture gradient;
  gradient.width = gradient.height = 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      gradient.rgba.insert(gradient.rgba.end(), {uint8_t(x * 30), uint8_t(y * 30), 200, 255});
  const std::string dir = MakeTempDir();
  WritePngFile(dir + "/grad.png", gradient);
  // With SCRIPT_STATE set, the game changes the unpack, pack and transfer state on the same frame
  // as it loads the texture and makes a text frame at a new size, so both host uploads happen
  // under that state; a later frame takes the screenshot and reads the state back through gl.Get.
  const std::string game = R"lua(
local frames, picture, text = 0, nil, nil
local state = {UNPACK_ROW_LENGTH = 3000, UNPACK_SKIP_ROWS = 5, UNPACK_SKIP_PIXELS = 3,
               UNPACK_ALIGNMENT = 8, UNPACK_SWAP_BYTES = 1, UNPACK_LSB_FIRST = 1,
               PACK_ROW_LENGTH = 5000, PACK_SKIP_ROWS = 7, PACK_SKIP_PIXELS = 2, PACK_ALIGNMENT = 2,
               PACK_SWAP_BYTES = 1}
local transfer = {RED_SCALE = 0.5, GREEN_BIAS = 0.25, MAP_COLOR = 1}
function render()
  frames = frames + 1
  if frames == 2 then
    if os.getenv("SCRIPT_STATE") then
      for name, value in pairs(state) do gl.PixelStore(name, value) end
      for name, value in pairs(transfer) do gl.PixelTransfer(name, value) end
    end
    picture = Texture("grad")
    text = TextFrame_Make("Tol Vane 0123")
    text:SetTextSize(0.0937)
    Text_SetColor(text, 1, 1, 0.5, 1)
  end
  gl.ClearColor(0.1, 0.2, 0.3, 1) gl.Clear("COLOR_BUFFER_BIT")
  if picture then
    gl.MatrixMode("PROJECTION") gl.LoadIdentity() gl.Ortho(0, 1024, 768, 0, -1, 1)
    gl.MatrixMode("MODELVIEW") gl.LoadIdentity()
    picture:SetTexture()
    gl.Color(1, 1, 1, 1)
    gl.Begin("QUADS")
    gl.TexCoord(0, 0) gl.Vertex(10, 10) gl.TexCoord(1, 0) gl.Vertex(74, 10)
    gl.TexCoord(1, 1) gl.Vertex(74, 74) gl.TexCoord(0, 1) gl.Vertex(10, 74)
    gl.End()
    SetNoTexture()
    text:UpdateSize(1024, 768)
    text:SetPosition(100, 100, 0, 0, 1023, 767)
    text:Render()
  end
  return false
end
function UI_Loop()
  if frames == 3 then
    print("shot", ScreenshotTo("shot.png"), string.format("%08x", picture:GetPixel(3, 2)))
    local kept = true
    if os.getenv("SCRIPT_STATE") then
      for name, value in pairs(state) do kept = kept and gl.Get(name) == value end
      for name, value in pairs(transfer) do kept = kept and gl.Get(name) == value end
    end
    print("state kept", kept)
    TriggerExit()
  end
end
)lua";
  const std::map<std::string, std::string> files = {{"data/grad.png", ReadFile(dir + "/grad.png")}};
  GameRun clean = RunGame(game, files);
  // The same game runs twice: first as the reference without the script's state, then with
  // SCRIPT_STATE set.
  GameRun script = RunGame(game, files, {}, false, {"SCRIPT_STATE=1"});
  for (const GameRun* run : {&clean, &script}) {
    ASSERT_EQ(run->process.exit_code, 0) << run->process.err;
    // In both runs the texel read back must give the same value, and every store and transfer
    // value the script set must read back unchanged.
    EXPECT_TRUE(Logged(*run, "shot\ttrue\tffc83c5a")) << run->process.err;
    EXPECT_TRUE(Logged(*run, "state kept\ttrue")) << run->process.err;
  }
  const RgbaPicture expected = ReadPngFile(clean.dir + "/shot.png");
  const RgbaPicture shot = ReadPngFile(script.dir + "/shot.png");
  ASSERT_EQ(shot.width, 1024);
  // A byte-for-byte match shows the script's state changed neither the texture, the glyphs nor the
  // screenshot's readback.
  EXPECT_TRUE(shot.rgba == expected.rgba) << "the same picture";
  // The quad draws 8 texels over 64 pixels from (10, 10), 8 pixels each: texel (3, 2) covers x 34
  // to 41 and y 26 to 33, and (40, 32) lies inside it.
  EXPECT_TRUE(Near(expected, 40, 32, 90, 60, 200, 255)) << Pixel(expected, 40, 32);  // texel (3, 2)
  int lit = 0;  // the text's yellow
  // Counts pixels with red above 200 and blue below 160, which the text colour 1, 1, 0.5 meets and
  // the clear colour 0.1, 0.2, 0.3 does not, in a box that starts at the frame's position (100,
  // 100).
  for (int y = 100; y < 172; ++y)
    for (int x = 100; x < 700; ++x) lit += expected.At(x, y)[0] > 200 && expected.At(x, y)[2] < 160;
  EXPECT_GT(lit, 1000);
}

// Besides placement, a fancy frame must be refused by Text_SetColor with both signatures in the
// message, and must have no SetTextSize, so calling it calls nil.
TEST(TextFrames, ScriptsPlaceSizeColourAndRenderTheirFrames) {
  GameRun run = RunGame(R"lua(
local frames = 0
local t, f
function wrap_init()
  t = TextFrame_Make("Hello")
  f = FancyTextFrame_Make("Some [b]marked[/b] text")
  print("text", t:GetText(), f:GetText())
  t:SetText("Hello!")
  t:SetTextSize(0.1)
  Text_SetColor(t, 1, 0, 0, 1)
  print(pcall(Text_SetColor, f, 1, 0, 0, 1))
  print(pcall(f.SetTextSize, f, 0.1))
end
function render()
  t:UpdateSize(1024, 768)
  t:SetPosition(100, 200, 0, 0, 1023, 767)
  t:Render()
  f:UpdateSize(1024, 768)
  f:SetPosition(100, 500, 0, 0, 1023, 767)
  f:Render()
  return false
end
function UI_Loop()
  frames = frames + 1
  if frames == 3 then
    print("placed", t:GetX(), t:GetY(), t:GetWidth() > 0, t:GetHeight() > 0, t:GetText(),
          t:GetClipX1(), t:GetClipY1(), t:GetClipX2(), t:GetClipY2())
    print("fancy", f:GetX(), f:GetY(), f:GetHeight() > 0)
    print("size", t:GetWidth(), t:GetHeight())
    ScreenshotTo("shot.png")
    TriggerExit()
  end
end
)lua");
  ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "text\tHello\tSome [b]marked[/b] text")) << run.process.err;
  EXPECT_TRUE(Logged(run,
                     "false\tbad call to Text_SetColor(TextFrame_Make, number, number, "
                     "number, number); got (FancyTextFrame_Make, number, number, number, number)"))
      << run.process.err;
  EXPECT_TRUE(Logged(run, "false\tattempt to call a nil value")) << run.process.err;
  // The clip rectangle reads back as SetPosition's last four arguments, and the text as the one
  // SetText gave after creation.
  EXPECT_TRUE(Logged(run, "placed\t100\t200\ttrue\ttrue\tHello!\t0\t0\t1023\t767"))
      << run.process.err;
  EXPECT_TRUE(Logged(run, "fancy\t100\t500\ttrue")) << run.process.err;
  RgbaPicture shot = ReadPngFile(run.dir + "/shot.png");
  ASSERT_EQ(shot.width, 1024);
  // Red text somewhere in the plain frame's box; the rest of the row above it stays clear.
  int red = 0;
  // Strong red, with red over 200 and green under 60, inside the box from the plain frame's corner
  // (100, 200); more than 50 such pixels show the red text was drawn.
  for (int y = 200; y < 300; ++y)
    for (int x = 100; x < 400; ++x)
      if (shot.At(x, y)[0] > 200 && shot.At(x, y)[1] < 60) ++red;
  EXPECT_GT(red, 50);
  // (50, 190) lies left of and above the frame, so it keeps the cleared black with alpha 0.
  EXPECT_TRUE(Near(shot, 50, 190, 0, 0, 0, 0));
}

// Each frame the script opens a measurement at depth 1, spins 4 ms inside it and destroys it in
// the same UI_Loop, so its bar is wide enough to find.
TEST(PerfBars, HostAndScriptMeasurementsStandSideBySideWithTheFrameMarker) {
  GameRun run = RunGame(R"lua(
local frames = 0
local function busy(ms) local t = os.clock() while os.clock() - t < ms / 1000 do end end
function wrap_init() Perfbar_Set(true) end
function UI_Loop()
  frames = frames + 1
  local m = Perfbar_Init(1, 0, 0)
  busy(4)
  m:Destroy()
  if frames == 6 then ScreenshotTo("shot.png") end
  if frames == 7 then TriggerExit() end
end
)lua");
  ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
  // Each Perfbar_Init is closed by Destroy within the same frame, so the host must not complain
  // about its stack of measurements.
  EXPECT_EQ(run.process.err.find("Horribly broken perfstack"), std::string::npos)
      << run.process.err;
  RgbaPicture shot = ReadPngFile(run.dir + "/shot.png");
  ASSERT_EQ(shot.width, 1024);
  // Columns: the host's UI_Loop measurement (0, 0, 0.5) at depth 0 spans x 0.981 to 0.99; the
  // script's red one inside it at depth 1 spans 0.971 to 0.98.
  auto column_has = [&](float fx, int r, int g, int b) {
    // fx is a fraction of the 1024-pixel width; e.g. 0.985 gives column 1008, inside the host's
    // bar from 1004 to 1013.
    const int x = int(fx * 1024);
    for (int y = 0; y < 768; ++y)
      if (Near(shot, x, y, r, g, b, 255)) return true;
    return false;
  };
  // 0, 0, 128 is the host's colour 0, 0, 0.5 at full alpha, within the tolerance of 2.
  EXPECT_TRUE(column_has(0.985f, 0, 0, 128));
  EXPECT_TRUE(column_has(0.975f, 255, 0, 0));
  // 0.965 lies left of the script's bar, which starts at 0.971, so no red there shows where the
  // bar ends.
  EXPECT_FALSE(column_has(0.965f, 255, 0, 0));
  // The white marker of a 60 Hz frame, from the deepest column's edge (0.97) to the right.
  const int marker_y = int(0.8616f * 768);
  EXPECT_TRUE(Near(shot, int(0.972f * 1024), marker_y, 255, 255, 255, 255))
      << Pixel(shot, int(0.972f * 1024), marker_y);
  EXPECT_TRUE(Near(shot, 1022, marker_y, 255, 255, 255, 255));
  // 0.968 lies left of the deepest column's edge at 0.97, which the marker must not pass.
  EXPECT_FALSE(Near(shot, int(0.968f * 1024), marker_y, 255, 255, 255, 255));
}

// The phase lives in phase.txt, so it outlives each reload while frames starts again from 0: phase
// 0 seeds the generator and presses F12, phase 1 presses it with a hand-over of nil, phase 2 holds
// it for 20 frames, phase 3 presses once more and phase 4 ends the game.
TEST(Reload, F12HandsTheStateOverOncePerPress) {
  GameRun run = RunGame(R"lua(
local frames = 0
local function read(name) local f = io.open(name) if not f then return nil end local s = f:read("*a") f:close() return s end
local function write(name, s) local f = io.open(name, "w") f:write(s) f:close() end
local function phase() return tonumber(read("phase.txt") or "0") end
function wrap_init()
  local expected = read("expect.txt")
  if expected then print("generator continues", string.format("%.17g", math.random()) == expected) end
  os.remove("expect.txt")
end
function de_fuckshit(s) print("restored", s) end
function fuckshit() if phase() == 2 then return nil end return "state" .. phase() end
function UI_Loop()
  frames = frames + 1
  local p = phase()
  if frames == 3 then
    if p == 0 then
      math.randomseed(7) math.random() local second = math.random()
      math.randomseed(7) math.random()
      write("expect.txt", string.format("%.17g", second))
      write("phase.txt", "1") os.execute("xdotool key F12")
    elseif p == 1 then write("phase.txt", "2") os.execute("xdotool key F12")
    elseif p == 2 then write("phase.txt", "3") os.execute("xdotool keydown F12")
    end
  end
  if p == 3 and frames == 20 then os.execute("xdotool keyup F12") end
  if p == 3 and frames == 40 then write("phase.txt", "4") os.execute("xdotool key F12") end
  if p == 4 and frames == 5 then TriggerExit() end
  if frames > 2000 then print("no reload came") TriggerExit() end
end
)lua",
                        {}, {}, true);
  ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
  std::vector<std::string> restored;
  for (const std::string& m : run.messages)
    if (m.rfind("restored\t", 0) == 0) restored.push_back(m);
  // Phase 2's hand-over returns nil and the next restore shows state1 again; holding F12 in phase
  // 3 gives one restore, not one per repeat.
  const std::vector<std::string> expected = {"restored\tstate1", "restored\tstate1",
                                             "restored\tstate3", "restored\tstate4"};
  EXPECT_EQ(restored, expected) << run.process.err;
  // After the first reload wrap_init must draw the seeded sequence's second value, so the
  // generator's state outlived the reload.
  EXPECT_TRUE(Logged(run, "generator continues\ttrue")) << run.process.err;
  EXPECT_FALSE(Logged(run, "no reload came"));
}

// At frame 3 xdotool types a row of keys and holds b; once more than 1200 ms of frame time have
// passed, b is released and the mouse moves and clicks in the window. UI_Key prints every event
// except b's, whose repeats are only counted.
TEST(KeysAndMouse, RealPressesReachUiKeyAndTheQueries) {
  GameRun run = RunGame(R"lua(
local frames, elapsed, held = 0, 0, nil
local pressed_frames, down_frames, upper_down, repeats, skip_ms = 0, 0, false, 0, false
function UI_Key(name, char, kind)
  if name == "b" then
    if kind == "press_repeat" then repeats = repeats + 1 end
    return
  end
  print("key", name, string.byte(char) or "-", kind)
end
function UI_Loop(ms)
  frames = frames + 1
  if frames == 3 then
    print("focus", WindowInFocus())
    os.execute("xdotool key a shift+a space Return F2 grave 5 minus")
    os.execute("xdotool keydown b")
    held = 0
    -- The next frame's milliseconds include the time xdotool took: the key was not held then.
    skip_ms = true
  end
  if held then
    if skip_ms then skip_ms = false else held = held + ms end
    if WasKeyPressed_Frame("b") then pressed_frames = pressed_frames + 1 end
    if IsKeyDownFrame("b") then down_frames = down_frames + 1 end
    if IsKeyDownFrame("B") then upper_down = true end
    if held > 1200 then  -- past the X server's auto-repeat delay (660 ms by default)
      os.execute("xdotool keyup b")
      print("b", pressed_frames, down_frames > 1, upper_down, repeats > 0)
      held = nil
      os.execute("xdotool mousemove --window $(xdotool search --name 'Tol Vane' | head -n 1) 300 200 click 1 click 4 click 5")
    end
  end
  if frames > 5 and not held and GetMouseX() == 300 and GetMouseY() == 200 and not mouse_seen then
    mouse_seen = true
    print("mouse", GetMouseX(), GetMouseY())
  end
  if mouse_seen and not done then done = frames end
  if done and frames == done + 30 then TriggerExit() end
  if frames > 5000 then print("timed out") TriggerExit() end
end
)lua",
                        {}, {}, true);
  ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "focus\ttrue")) << run.process.err;
  // Space and minus have an empty name but their character codes 32 and 45; F2 and the mouse
  // events have no character, and string.byte("") gives nil, printed as "-".
  for (const char* line :
       {"key\ta\t97\tpress", "key\ta\t97\trelease", "key\t\t32\tpress",
        "key\tenter\t13\tpress", "key\tf2\t-\tpress", "key\t`\t96\tpress", "key\t5\t53\tpress",
        "key\t\t45\tpress", "mouse\t300\t200", "key\tmouse_left\t-\tpress",
        "key\tmouse_wheel_up\t-\tpress", "key\tmouse_wheel_down\t-\tpress"})
    EXPECT_TRUE(Logged(run, line)) << line << "\n" << run.process.err;
  // Shift+a follows the first a quickly enough to count as its double press.
  EXPECT_TRUE(Logged(run, "key\ta\t65\tpress") || Logged(run, "key\ta\t65\tpress_double"))
      << run.process.err;
  // Shift alone names nothing and types nothing.
  for (const std::string& m : run.messages) EXPECT_NE(m, "key\t\t-\tpress");
  // The held b: pressed on exactly one frame, down on more than one, never down under the name
  // "B", and repeated at least once.
  EXPECT_TRUE(Logged(run, "b\t1\ttrue\tfalse\ttrue")) << run.process.err;
}

// An error in render must exit with 1 after the state is handed over.
TEST(ScriptFailures, RenderFailureHandsTheStateOverAndFails) {
  GameRun run = RunGame(R"lua(
function render() error("render breaks") end
function fuckshit() print("saving") end
)lua");
  EXPECT_EQ(run.process.exit_code, 1);
  // The error's message is followed directly by the hand-over's print and then by the host's own
  // error line.
  auto it = std::find(run.messages.begin(), run.messages.end(), "data/wrap.lua:11: render breaks");
  ASSERT_NE(it, run.messages.end()) << run.process.err;
  // Makes sure both lines after the error exist before they are read.
  ASSERT_LT(it + 2, run.messages.end());
  EXPECT_EQ(*(it + 1), "saving");
  EXPECT_TRUE(std::regex_match(*(it + 2), std::regex("Error at vesk/script\\.cpp:[0-9]+ - 0")));
}

}  // namespace
