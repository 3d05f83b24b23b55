// Textures, display lists and the drawing utilities on a real GL context, read back pixel by
// pixel.
#include "Plon/render/OpenGl.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Plon/image/Image.h"
#include "Plon/image/image_files.h"
#include "gl_window.h"
#include "support/fatal.h"

namespace {

// Passed below as both the minifying and the magnifying filter, so that each window pixel shows
// exactly one texel and read-backs can be compared byte for byte.
constexpr int kNearest = 0x2600;

// The lit pixels of a 12 x 8 window as rows of '#' and '.'.
std::vector<std::string> Draw(void (*draw)()) {
  // Every call opens a window, and so a context, of its own: nothing drawn by an earlier call can
  // show in the rows returned.
  GlWindow window(12, 8);
  EXPECT_TRUE(window.ok());
  draw();
  return window.Lit();
}

TEST(GlDrawing, FillRectangleCoversBothCornersInAnyOrder) {
  // Corners (2, 2) and (5, 5) light columns 2 to 5 and rows 2 to 5, four pixels each way, since
  // both corners are inside the rectangle.
  const std::vector<std::string> expected = {
      "............", "............", "..####......", "..####......",
      "..####......", "..####......", "............", "............"};
  EXPECT_EQ(Draw([] { FillRectangle(2, 2, 5, 5); }), expected);
  // Both coordinates swapped, then (next line) only the rows swapped: the rectangle must come out
  // the same each time.
  EXPECT_EQ(Draw([] { FillRectangle(5, 5, 2, 2); }), expected);
  EXPECT_EQ(Draw([] { FillRectangle(5, 2, 2, 5); }), expected);
}

TEST(GlDrawing, LinesLightBothEndPixels) {
  // A line of zero length still lights its one pixel, here column 4 of row 3.
  EXPECT_EQ(
      Draw([] { DrawLine(4, 3, 4, 3); }),
      (std::vector<std::string>{"............", "............", "............", "....#.......",
                                "............", "............", "............", "............"}));
  EXPECT_EQ(
      Draw([] {
        // Columns 1 to 8 inclusive: eight pixels on row 1.
        DrawLine(1, 1, 8, 1);
        // Given from the bottom up, rows 6 to 2: five pixels in column 10, so a line's direction
        // does not change which pixels it lights.
        DrawLine(10, 6, 10, 2);
      }),
      (std::vector<std::string>{"............", ".########...", "..........#.", "..........#.",
                                "..........#.", "..........#.", "..........#.", "............"}));
}

TEST(GlDrawing, RectangleOutlineIncludesCornerPixels) {
  // Corners (1, 1) and (9, 5) outline columns 1 to 9 and rows 1 to 5, leaving the inside unlit.
  EXPECT_EQ(
      Draw([] { DrawRectangle(1, 1, 9, 5); }),
      (std::vector<std::string>{"............", ".#########..", ".#.......#..", ".#.......#..",
                                ".#.......#..", ".#########..", "............", "............"}));
}

// A picture whose every pixel is distinct, for exact comparisons.
image_files::Picture Distinct(int w, int h) {
  image_files::Picture p{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = p.At(x, y);
      // For pictures up to 128 wide the red value 2x + 1 alone tells the columns apart, which lets
      // later tests read only the red channel; green 4y + 2 does the same for rows up to 64.
      q[0] = uint8_t(x * 2 + 1), q[1] = uint8_t(y * 4 + 2), q[2] = uint8_t((x * y) & 255),
      q[3] = 255;
    }
  return p;
}

// Compares the red, green and blue of each picture pixel with the window pixel at (at_x + x, at_y
// + y); alpha is not compared.
void ExpectDrawn(const GlWindow& window, const image_files::Picture& picture, int at_x, int at_y) {
  const std::vector<uint8_t> pixels = window.Read();
  int mismatches = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* got = &pixels[(size_t(at_y + y) * window.width() + at_x + x) * 4];
      // Every mismatch fails the test, but only the first three are reported, to keep the output
      // short.
      if (std::memcmp(got, picture.At(x, y), 3) != 0 && mismatches++ < 3)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(got[0]) << "," << int(got[1])
                      << "," << int(got[2]);
    }
}

TEST(GlTexture, DrawsItsPictureWithCoordinatesUpToWidthOverInternalWidth) {
  GlWindow window(128, 80);
  ASSERT_TRUE(window.ok());
  // 100 x 60 is padded to a power-of-two texture of 128 x 64, so the picture fills only part of
  // it.
  const image_files::Picture picture = Distinct(100, 60);
  Image image(picture.rgba.data(), 100, 60, 32);
  Texture texture(&image, kNearest, kNearest);
  EXPECT_NE(texture.GetGlId(), 0u);
  EXPECT_EQ(texture.GetWidth(), 100);
  EXPECT_EQ(texture.GetHeight(), 60);
  EXPECT_EQ(texture.GetInternalWidth(), 128);
  EXPECT_EQ(texture.GetInternalHeight(), 64);
  // Corners 3 to 102 and 5 to 64 are inclusive, 100 by 60 pixels, and the texture coordinates 100
  // / 128 and 60 / 64 pick out just the picture's part of the padded texture.
  DrawTexture(3, 5, 102, 64, 0, 0, 100.f / 128, 60.f / 64, false, &texture, Color::kWhite);
  ExpectDrawn(window, picture, 3, 5);
  // DrawTexture turns texturing off again before it returns.
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

// A texture arrives as its picture is, with or without mipmaps, whatever pixel state a script
// left; the script's state is still there afterwards.
TEST(GlTexture, UploadsThePictureWhateverPixelStateAScriptLeft) {
  GlWindow window(40, 20);
  ASSERT_TRUE(window.ok());
  const image_files::Picture picture = Distinct(13, 7);
  Image image(picture.rgba.data(), 13, 7, 32);
  for (Mipmaps mipmaps : {Mipmaps::kWhenSeen, Mipmaps::kNone}) {
    std::unique_ptr<Texture> texture;
    {
      // The script's pixel state lives only for this block: the texture is built while it is set,
      // and StillSet checks that building it left that state in place.
      ScriptPixelState script;
      texture = std::make_unique<Texture>(&image, kNearest, kNearest, mipmaps);
      EXPECT_TRUE(script.StillSet());
    }
    window.Clear();
    // 13 x 7 is padded to 16 x 8, hence the coordinates 13 / 16 and 7 / 8 over the inclusive
    // corners 2 to 14 and 3 to 9.
    DrawTexture(2, 3, 14, 9, 0, 0, 13.f / 16, 7.f / 8, false, texture.get(), Color::kWhite);
    ExpectDrawn(window, picture, 2, 3);
  }
}

// A texture drawn from 32 x 32 texels onto 8 x 8 pixels with a mipmapped filter, read back.
std::vector<uint8_t> DrawnSmall(const GlWindow& window, GLuint texture) {
  // The minifying filter is set here on every texture drawn, so that both are sampled alike
  // whatever filters they had; 32 texels onto 8 pixels make the smaller levels, not level 0,
  // decide the result.
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0), glVertex2f(0, 0);
  glTexCoord2f(1, 0), glVertex2f(8, 0);
  glTexCoord2f(1, 1), glVertex2f(8, 8);
  glTexCoord2f(0, 1), glVertex2f(0, 8);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  return window.Read();
}

// A texture's smaller levels are built when first looked at, as the whole chain built at once
// gives them, whatever was bound; they come back with the context.
TEST(GlTexture, GetsItsMipmapChainWhenLookedAtAndKeepsIt) {
  GlWindow window(8, 8);
  ASSERT_TRUE(window.ok());
  const image_files::Picture picture = Distinct(32, 32);
  Image image(picture.rgba.data(), 32, 32, 32);
  GLuint at_once = 0;
  glGenTextures(1, &at_once);
  glBindTexture(GL_TEXTURE_2D, at_once);
  // The reference: the whole mipmap chain built at once by GLU from the same pixels.
  gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, image.GetData());
  const std::vector<uint8_t> expected = DrawnSmall(window, at_once);

  Texture texture(&image);
  EXPECT_FALSE(texture.HasMipmaps());
  // Another texture is bound first, so that the check below sees whether ProvideMipmaps leaves the
  // binding as it found it.
  glBindTexture(GL_TEXTURE_2D, at_once);
  texture.ProvideMipmaps();
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(GLuint(bound), at_once);
  EXPECT_EQ(DrawnSmall(window, texture.GetGlId()), expected);
  // The context's objects are dropped and uploaded again; the texture must bring back its smaller
  // levels as well as level 0.
  ReleaseAllGlObjects();
  UploadAllTextures();
  EXPECT_EQ(DrawnSmall(window, texture.GetGlId()), expected) << "after the context came back";

  // A mipmapped minifying filter given at construction yields the same chain without
  // ProvideMipmaps.
  Texture made_mipmapped(&image, kGlLinear, GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(DrawnSmall(window, made_mipmapped.GetGlId()), expected);
  Texture filtered_later(&image);
  // Switching to a mipmapped filter later is enough to give the texture its chain.
  filtered_later.SetFilters(kGlLinear, GL_LINEAR_MIPMAP_NEAREST);
  EXPECT_TRUE(filtered_later.HasMipmaps());
  // With Mipmaps::kNone even an explicit ProvideMipmaps builds no smaller levels.
  Texture never(&image, kGlLinear, kGlLinear, Mipmaps::kNone);
  never.ProvideMipmaps();
  EXPECT_FALSE(never.HasMipmaps());
  glDeleteTextures(1, &at_once);
}

// Wider than OpenGL takes: the picture is shrunk until it fits, and draws.
TEST(GlTexture, APictureTooLargeForOpenGlIsShrunk) {
  GlWindow window(8, 8);
  ASSERT_TRUE(window.ok());
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  // Twice the largest side OpenGL takes, four rows of opaque red.
  const int width = max_size * 2;
  std::vector<uint8_t> red(size_t(width) * 4 * 4, 0);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
  Image image(red.data(), width, 4, 32);
  Texture texture(&image, kNearest, kNearest);
  DrawTexture(0, 0, 7, 7, 0, 0, 1, 1, false, &texture, Color::kWhite);
  const std::vector<uint8_t> pixels = window.Read();
  // Red 255 with green 0 shows the quad was textured by the shrunk picture, not drawn plain white.
  EXPECT_EQ(int(pixels[0]), 255);
  EXPECT_EQ(int(pixels[1]), 0) << "white: the texture has no picture";
}

TEST(GlTexture, ClampRepeatsEdgeTexelsAndRestoresRepeat) {
  GlWindow window(12, 4);
  ASSERT_TRUE(window.ok());
  const image_files::Picture picture = Distinct(4, 4);
  Image image(picture.rgba.data(), 4, 4, 32);
  Texture texture(&image, kNearest, kNearest);
  auto column = [&](const std::vector<uint8_t>& pixels, int x) { return int(pixels[x * 4]); };
  // u from -1 to 2 over 12 pixels: each texel covers 1 pixel... 4 pixels per unit of u.
  DrawTexture(0, 0, 11, 3, -1, 0, 2, 1, true, &texture, Color::kWhite);
  std::vector<uint8_t> clamped = window.Read();
  // With u from -1 to 2 over 12 pixels, each unit of u spans 4 pixels and the 4 texels: pixels 0
  // to 3 lie at u below 0 and clamp to texel 0, pixels 8 to 11 lie above 1 and clamp to texel 3.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(column(clamped, x), picture.At(0, 0)[0]) << x;
  for (int x = 4; x < 8; ++x) EXPECT_EQ(column(clamped, x), picture.At(x - 4, 0)[0]) << x;
  for (int x = 8; x < 12; ++x) EXPECT_EQ(column(clamped, x), picture.At(3, 0)[0]) << x;
  GLint wrap_s = 0, wrap_t = 0;
  glBindTexture(GL_TEXTURE_2D, texture.GetGlId());
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap_s);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap_t);
  // After a clamped draw the texture's wrap modes are back to repeat on both axes.
  EXPECT_EQ(wrap_s, GL_REPEAT);
  EXPECT_EQ(wrap_t, GL_REPEAT);
  window.Clear();
  DrawTexture(0, 0, 11, 3, -1, 0, 2, 1, false, &texture, Color::kWhite);
  std::vector<uint8_t> repeated = window.Read();
  // Repeating instead, u from -1 to 2 covers the picture three times, so pixel x shows texel x %
  // 4.
  for (int x = 0; x < 12; ++x) EXPECT_EQ(column(repeated, x), picture.At(x % 4, 0)[0]) << x;
}

TEST(GlTexture, WaitsForTheContextAndIsUploadedAgainAfterRelease) {
  const image_files::Picture picture = Distinct(5, 3);
  Image image(picture.rgba.data(), 5, 3, 32);
  // Made before any window exists: it gets a GL id only once a context is there.
  Texture texture(&image, kNearest, kNearest);
  EXPECT_EQ(texture.GetGlId(), 0u) << "no context yet";
  for (int round = 0; round < 2; ++round) {
    GlWindow window(8, 8);
    ASSERT_TRUE(window.ok());
    // A new id in each round: the texture is uploaded again to each new context.
    EXPECT_NE(texture.GetGlId(), 0u) << "round " << round;
    DrawTexture(1, 2, 5, 4, 0, 0, 5.f / 8, 3.f / 4, false, &texture, Color::kWhite);
    ExpectDrawn(window, picture, 1, 2);
  }
  EXPECT_EQ(texture.GetGlId(), 0u) << "released with the context";
}

TEST(GlTexture, LoadOwnsTheImageOrGivesNull) {
  GlWindow window(8, 8);
  ASSERT_TRUE(window.ok());
  const image_files::Picture picture = Distinct(3, 2);
  std::unique_ptr<Texture> texture =
      Texture::Load(image_files::MemoryStream(image_files::Tga(picture, 24, false)));
  ASSERT_TRUE(texture);
  EXPECT_NE(texture->GetGlId(), 0u);
  EXPECT_EQ(texture->GetImage()->GetBpp(), 24);
  EXPECT_EQ(texture->GetInternalWidth(), 4);
  EXPECT_FALSE(Texture::Load(image_files::MemoryStream({1, 2, 3})));
  std::unique_ptr<Texture> keyed = Texture::Load(
      image_files::MemoryStream(image_files::Tga(picture, 24, false)), Color::kBlack, 0);
  ASSERT_TRUE(keyed);
  EXPECT_EQ(keyed->GetImage()->GetBpp(), 32);
}

TEST(GlTexture, SetTextureShiftsHalfATexelAndSamplesNearest) {
  GlWindow window(8, 8);
  ASSERT_TRUE(window.ok());
  // 6 x 3 is padded to 8 x 4, so half a texel is 0.5 / 8 across and 0.5 / 4 down.
  Image image(6, 3, 32);
  Texture texture(&image);
  SetTexture(&texture);
  GLfloat matrix[16];
  glGetFloatv(GL_TEXTURE_MATRIX, matrix);
  // Elements 12 and 13 of the column-major matrix are its translation along s and t.
  EXPECT_FLOAT_EQ(matrix[12], -0.5f / 8);
  EXPECT_FLOAT_EQ(matrix[13], -0.5f / 4);
  GLint mode = 0, mag = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  // SetTexture works in the texture matrix but leaves the modelview matrix selected.
  EXPECT_EQ(mode, GL_MODELVIEW);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
  EXPECT_EQ(mag, GL_NEAREST);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST(GlTextureDeathTest, DrawingWithoutAContextIsAnAssertion) {
  // No window, so the texture has no GL id when DrawTexture asks for it.
  EXPECT_FATAL(
      {
        Image image(4, 4, 32);
        Texture texture(&image);
        DrawTexture(0, 0, 1, 1, 0, 0, 1, 1, false, &texture, Color::kWhite);
      },
      "texture->gl_id_");
  EXPECT_FATAL(Texture(nullptr), "image != 0");
}

// Fills pixel (x, 0) for list x, counting compilations.
class CountingList : public DisplayList {
 public:
  // Incremented by Render, which runs each time the list is compiled.
  int renders = 0;

 protected:
  void Render() override {
    ++renders;
    FillRectangle(0, 0, 0, 0);
  }
};

class CountingLists : public DisplayLists {
 public:
  // Four lists; Render(index) lights pixel (2 * index, 1).
  CountingLists() : DisplayLists(4) {}
  std::vector<int> renders = std::vector<int>(4, 0);

 protected:
  void Render(int index) override {
    ++renders[index];
    FillRectangle(index * 2, 1, index * 2, 1);
  }
};

TEST(GlDisplayList, FirstCallCompilesAndDrawsThenReplaysUntilReleased) {
  CountingList list;
  for (int round = 0; round < 2; ++round) {
    GlWindow window(8, 2);
    ASSERT_TRUE(window.ok());
    list.Call();
    // Each round's window is a new context, so the list compiles once more per round.
    EXPECT_EQ(list.renders, round + 1) << "compiled once per context";
    EXPECT_EQ(window.Lit()[0], "#.......");
    window.Clear();
    list.Call();
    EXPECT_EQ(list.renders, round + 1);
    EXPECT_EQ(window.Lit()[0], "#.......") << "replayed";
  }
}

TEST(GlDisplayList, RangeCompilesEveryListAndCallsTheNamedOnes) {
  CountingLists lists;
  for (int round = 0; round < 2; ++round) {
    GlWindow window(8, 2);
    ASSERT_TRUE(window.ok());
    const unsigned char offsets[] = {3, 1};
    // Offsets 3 and 1 call lists 3 and 1, lighting columns 6 and 2; yet every one of the four
    // lists is compiled.
    lists.Call(2, GL_UNSIGNED_BYTE, offsets);
    EXPECT_EQ(lists.renders, std::vector<int>(4, round + 1));
    EXPECT_EQ(window.Lit()[1], "..#...#.");
    window.Clear();
    const char byte_offsets[] = {0};
    // Signed byte offsets are read too: offset 0 calls list 0, lighting column 0.
    lists.Call(1, GL_BYTE, byte_offsets);
    EXPECT_EQ(window.Lit()[1], "#.......");
  }
}

}  // namespace
