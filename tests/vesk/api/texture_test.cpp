// Textures for scripts: the search order of names, sizes, pixels, handles and the bounds check.
#include <gtest/gtest.h>

#include "support/game_runner.h"
#include "support/image_files.h"

namespace {

// Runs a game whose script loads textures by name and checks what it prints. PNG and JPEG pictures
// are made in a scratch directory and copied into the game, some under data/ and some at its top,
// along with a data/ file that is not a picture. The output must show .png chosen over .jpg under
// data/, a lone .jpg and top-level files found, and nil for missing or unreadable names. It must
// also show a new handle per call and the argument check. The last GetPixel, one column past the
// width, must end the game with exit code 1 and the failed bounds check.
TEST(TextureApi, SearchOrderSizesPixelsAndHandles) {
  RgbaPicture both_png = SolidPicture(2, 3, 0x11, 0x22, 0x33, 0x44);
  const std::string dir = MakeTempDir();
  WritePngFile(dir + "/both_png.png", both_png);
  WriteJpegFile(dir + "/both_jpg.jpg", SolidPicture(7, 7, 200, 200, 200, 255));
  WriteJpegFile(dir + "/jpg_only.jpg", SolidPicture(5, 4, 0, 0, 255, 255));
  WritePngFile(dir + "/cwd_only.png", SolidPicture(9, 2, 1, 2, 3, 255));
  WriteJpegFile(dir + "/cwd_jpg.jpg", SolidPicture(3, 8, 1, 2, 3, 255));
  GameRun run = RunGame(R"lua(
function wrap_init()
  local a = Texture("both")
  print("both", a:GetWidth(), a:GetHeight(), string.format("%08x", a:GetPixel(1, 2)), tostring(a))
  local w, h = a:GetInternalWidth(), a:GetInternalHeight()
  print("internal", w >= 2 and h >= 3 and w % 2 == 0 and h % 2 == 0)
  print("jpg only", Texture("jpg_only"):GetWidth(), Texture("jpg_only"):GetHeight())
  print("cwd", Texture("cwd_only"):GetWidth(), Texture("cwd_jpg"):GetHeight())
  print("missing", Texture("missing"), Texture("broken"))
  print("two handles", rawequal(Texture("both"), Texture("both")))
  print("corner", a:GetPixel(a:GetWidth() - 1, a:GetHeight() - 1) ~= nil)
  a:SetTexture()
  print(pcall(a.GetPixel, a, "0", 0))
  a:GetPixel(a:GetWidth(), 0)
end
)lua",
                        {{"data/both.png", ReadFile(dir + "/both_png.png")},
                         {"data/both.jpg", ReadFile(dir + "/both_jpg.jpg")},
                         {"data/jpg_only.jpg", ReadFile(dir + "/jpg_only.jpg")},
                         {"cwd_only.png", ReadFile(dir + "/cwd_only.png")},
                         {"cwd_jpg.jpg", ReadFile(dir + "/cwd_jpg.jpg")},
                         {"data/broken.png", "not a picture at all"}});
  EXPECT_EQ(run.process.exit_code, 1);
  // Pixel (1, 2) of the picture made from 0x11, 0x22, 0x33, 0x44 reads as 44332211, so the first
  // byte given sits lowest in the number.
  EXPECT_TRUE(Logged(run, "both\t2\t3\t44332211\t<texture \"both>")) << run.process.err;
  // The internal size may be larger than the picture, but it is even in both directions.
  EXPECT_TRUE(Logged(run, "internal\ttrue")) << run.process.err;
  EXPECT_TRUE(Logged(run, "jpg only\t5\t4")) << run.process.err;
  // The width comes from cwd_only.png and the height from cwd_jpg.jpg. Both are at the game
  // directory's top, not under data/.
  EXPECT_TRUE(Logged(run, "cwd\t9\t8")) << run.process.err;
  EXPECT_TRUE(Logged(run, "missing\tnil\tnil")) << run.process.err;
  // Each Texture call returns a new object, even for the same name.
  EXPECT_TRUE(Logged(run, "two handles\tfalse")) << run.process.err;
  EXPECT_TRUE(Logged(run, "corner\ttrue")) << run.process.err;
  // A string coordinate fails the typed-signature check inside pcall and does not end the game.
  EXPECT_TRUE(Logged(run, "false\tbad call to WrappedTex_Internal:GetPixel(number, number); got "
                          "(WrappedTex_Internal, string, number)"))
      << run.process.err;
  EXPECT_TRUE(std::any_of(run.messages.begin(), run.messages.end(), [](const std::string& m) {
    return m.find("Error at vesk/texture_api.cpp:") == 0 &&
           m.find(" - x >= 0 && x < tex->GetWidth() && y >= 0 && y < tex->GetHeight()") !=
               std::string::npos;
  })) << run.process.err;
}

// F12 closes the script state that held the handles: their GL textures go with it (before,
// every reload kept every picture the game had loaded), while a handle lives as long as its state.
TEST(TextureApi, AReloadFreesTheTexturesOfTheClosedState) {
  const std::string dir = MakeTempDir();
  WritePngFile(dir + "/pic.png", SolidPicture(4, 4, 1, 2, 3, 255));
  // The game runs twice in one process. The first state binds the texture at frame 3, writes its
  // GL name to texture.txt, and checks it two frames later before pressing F12. The reloaded state
  // reads the file at its first frame and asks whether that name is still a texture.
  GameRun run = RunGame(R"lua(
local frames = 0
local function read(name) local f = io.open(name) if not f then return nil end local s = f:read("*a") f:close() return s end
local function write(name, s) local f = io.open(name, "w") f:write(s) f:close() end
local old = tonumber(read("texture.txt"))  -- the texture of the state before the reload
local kept
function UI_Loop()
  frames = frames + 1
  if old and frames == 1 then
    print("after reload", gl.IsTexture(old))
    TriggerExit()
  elseif not old and frames == 3 then
    kept = Texture("pic")
    kept:SetTexture()
    write("texture.txt", tostring(gl.Get("TEXTURE_BINDING_2D")))
    collectgarbage("collect")
  elseif not old and frames == 5 then
    print("two frames later", gl.IsTexture(tonumber(read("texture.txt"))))
    os.execute("xdotool key F12")
  end
  if frames > 2000 then print("no reload came") TriggerExit() end
end
)lua",
                        {{"data/pic.png", ReadFile(dir + "/pic.png")}}, {}, true);
  ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
  // kept still holds the handle, so the collection at frame 3 must not free the texture.
  EXPECT_TRUE(Logged(run, "two frames later\ttrue")) << run.process.err;
  EXPECT_TRUE(Logged(run, "after reload\tfalse")) << run.process.err;
}

}  // namespace
