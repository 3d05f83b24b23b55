// Image: the padded layout and its border, resampling, smoothing under transparent pixels and
// the colour-keyed load.
#include "Plon/image/Image.h"

#include <gtest/gtest.h>

#include <vector>

#include "image_files.h"
#include "support/fatal.h"

namespace {

using image_files::Bytes;

std::vector<uint8_t> Pixel(const Image& image, int x, int y) {
  const uint8_t* p = image.GetRow(y) + x * image.GetBytesPerPixel();
  return std::vector<uint8_t>(p, p + image.GetBytesPerPixel());
}

// InternalSize rounds a side up to the next power of two, never below 4: 0 to 3 give 4, 5 gives 8,
// 257 gives 512, and exact powers such as 256 stay as they are.
TEST(ImageLayout, InternalSizeIsPowerOfTwoAtLeastFour) {
  const int cases[][2] = {{0, 4}, {1, 4},     {3, 4},     {4, 4},
                          {5, 8}, {256, 256}, {257, 512}, {65536, 65536}};
  for (const auto& c : cases) EXPECT_EQ(Image::InternalSize(c[0]), c[1]) << c[0];
}

// A 3 x 5 picture sits in a 4 x 8 block. Column 3 repeats column 2, and row 5 repeats row 4. Rows
// 6 and 7 are zero, across their border column too.
TEST(ImageLayout, BorderRepeatsLastColumnAndRowThenZeros) {
  std::vector<uint8_t> packed(3 * 5 * 3);
  // The bytes run 1 to 45 and none is zero, so any copied pixel differs from the zero fill.
  for (size_t i = 0; i < packed.size(); ++i) packed[i] = uint8_t(i + 1);
  Image image(packed.data(), 3, 5, 24);
  ASSERT_EQ(image.GetInternalWidth(), 4);
  ASSERT_EQ(image.GetInternalHeight(), 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Clamps to the last real row and column, which is where the border copies come from.
      const int sy = y < 5 ? y : 4, sx = x < 3 ? x : 2;
      const uint8_t* source = &packed[(sy * 3 + sx) * 3];
      // y <= 5 takes in the single repeated row just below the picture; every row after it is
      // expected to be zero.
      const std::vector<uint8_t> expected =
          y <= 5 ? std::vector<uint8_t>(source, source + 3) : std::vector<uint8_t>(3, 0);
      EXPECT_EQ(Pixel(image, x, y), expected) << x << "," << y;
    }
  }
}

TEST(ImageLayout, PowerOfTwoImageHasNoBorder) {
  std::vector<uint8_t> packed(256 * 256 * 4, 7);
  Image image(packed.data(), 256, 256, 32);
  EXPECT_EQ(image.GetInternalWidth(), 256);
  EXPECT_EQ(image.GetInternalHeight(), 256);
  // 256 pixels of 4 bytes each give 1024 bytes a row, so the stride adds no padding once the width
  // is a power of two.
  EXPECT_EQ(image.GetStride(), 1024u);
  EXPECT_EQ(Pixel(image, 255, 255), std::vector<uint8_t>(4, 7));
}

// Sides 5 and 2 round up to 8 and 4. At 2 bytes a pixel that is 64 bytes, and all of them must be
// zero.
TEST(ImageLayout, BlankImageIsZero) {
  Image image(5, 2, 16);
  EXPECT_EQ(image.GetInternalWidth(), 8);
  for (int i = 0; i < 8 * 4 * 2; ++i) ASSERT_EQ(image.GetData()[i], 0);
}

// The depth must be a whole number of bytes between 8 and 32. Depth 12 fails the modulo part and
// 40 fails the range.
TEST(ImageDeathTest, BadDepthIsAnAssertion) {
  EXPECT_FATAL(Image(4, 4, 12),
               "Assertion failed on line #[0-9]+ of file Plon/Image.cpp:\n\nbpp_ > 0 && bpp_ <= 32 "
               "&& bpp%8 == 0.");
  EXPECT_FATAL(Image(4, 4, 40), "bpp_ > 0");
}

// At 2x magnification each source pixel fills a 2 x 2 block, so target (x, y) reads source (x / 2,
// y / 2).
TEST(Resample, UpscalingRepeatsEachPixelInABlock) {
  const uint8_t packed[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  Image source(packed, 2, 2, 32);
  std::unique_ptr<Image> big = Resample(source, 4, 4, 32);
  ASSERT_EQ(big->GetWidth(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(Pixel(*big, x, y), Pixel(source, x / 2, y / 2)) << x << "," << y;
  // Checks that resampling left the source pixels as they were.
  EXPECT_EQ(Pixel(source, 0, 0), (std::vector<uint8_t>{1, 2, 3, 4}));
}

// Each case is one source pixel. 8 bits becomes white with that value as alpha. 16 bits (level,
// alpha) repeats the level in red, green and blue. 24 bits gains an alpha of 255. 32 to 16
// averages the colours, (10 + 20 + 60) / 3 = 30, and keeps alpha 40. 32 to 8 keeps only the alpha.
TEST(Resample, ConvertsBetweenDepths) {
  struct Case {
    int from_bpp;
    std::vector<uint8_t> from;
    int to_bpp;
    std::vector<uint8_t> to;
  } cases[] = {
      {8, {77}, 32, {255, 255, 255, 77}},
      {16, {90, 33}, 32, {90, 90, 90, 33}},
      {24, {10, 20, 30}, 32, {10, 20, 30, 255}},
      {32, {10, 20, 60, 40}, 16, {30, 40}},
      {32, {10, 20, 60, 40}, 8, {40}},
      {32, {10, 20, 60, 40}, 24, {10, 20, 60}},
  };
  for (const Case& c : cases) {
    Image source(c.from.data(), 1, 1, c.from_bpp);
    std::unique_ptr<Image> out = Resample(source, 3, 2, c.to_bpp);
    EXPECT_EQ(out->GetBpp(), c.to_bpp);
    EXPECT_EQ(Pixel(*out, 2, 1), c.to) << c.from_bpp << " -> " << c.to_bpp;
    // A 3 x 2 target lies in a 4 x 4 block, and (3, 2) is a border pixel. It must carry the
    // converted value as well.
    EXPECT_EQ(Pixel(*out, 3, 2), c.to) << "border";
  }
}

// Each source pixel holds ten times its index, so every output byte shows which source column was
// picked.
TEST(Resample, DownscalingPicksNearestSourcePixel) {
  std::vector<uint8_t> packed(6 * 1);
  for (int i = 0; i < 6; ++i) packed[i] = uint8_t(i * 10);
  Image source(packed.data(), 6, 1, 8);
  std::unique_ptr<Image> out = Resample(source, 4, 1, 8);
  // x * 6 / 4: 0, 1, 3, 4
  EXPECT_EQ(out->GetData()[0], 0);
  EXPECT_EQ(out->GetData()[1], 10);
  EXPECT_EQ(out->GetData()[2], 30);
  EXPECT_EQ(out->GetData()[3], 40);
}

TEST(SmoothTransparentColors, AveragesNeighboursInPlaceWrappingAtEdges) {
  // A 4 x 4 32-bit image (no border) with two transparent pixels.
  Image image(4, 4, 32);
  // The red values are x * 9 + y * 90, stored as bytes, so sums above 255 wrap. Every pixel has
  // green 180, blue 9 and alpha 255.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = image.GetRow(y) + x * 4;
      p[0] = uint8_t(x * 9 + y * 90), p[1] = 180, p[2] = 9, p[3] = 255;
    }
  image.GetRow(0)[3] = 0;                // (0, 0)
  (image.GetRow(1) + 4)[3] = 0;          // (1, 1), a neighbour of (0, 0)
  // The average uses the 3 x 3 block around a pixel, with rows and columns wrapping modulo 4, and
  // integer division rounds it down.
  auto expected_red = [&](int cx, int cy) {
    int sum = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        sum += image.GetRow((cy + dy + 4) % 4)[((cx + dx + 4) % 4) * 4];
    return sum / 9;
  };
  // This is worked out before smoothing, so it uses the original colours of (0, 0)'s neighbours.
  const int first = expected_red(0, 0);  // wraps to row 3 and column 3
  image.SmoothTransparentColors();
  EXPECT_EQ(image.GetRow(0)[0], first);
  // Every neighbour has green 180 and blue 9, so their averages stay unchanged. Alpha stays 0.
  EXPECT_EQ(image.GetRow(0)[1], 180);
  EXPECT_EQ(image.GetRow(0)[2], 9);
  EXPECT_EQ(image.GetRow(0)[3], 0);
  // (1, 1) sees the already smoothed (0, 0).
  EXPECT_EQ(image.GetRow(1)[4], expected_red(1, 1));
  // (2, 2) is opaque, so its red is still 18 + 180 = 198.
  EXPECT_EQ(image.GetRow(2)[8], 2 * 9 + 2 * 90) << "opaque pixels are untouched";
}

TEST(SmoothTransparentColors, StretchesOfTransparentPixelsFollowTheThreeByThreeRule) {
  // The rule pixel by pixel, in place: what a faster form must give.
  auto reference = [](Image& image) {
    const int n = image.GetBytesPerPixel();
    const int w = image.GetInternalWidth(), h = image.GetInternalHeight();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* pixel = image.GetRow(y) + x * n;
        // Only pixels whose last byte (alpha) is zero are rewritten.
        if (pixel[n - 1] != 0) continue;
        int sums[3] = {0, 0, 0};
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            for (int c = 0; c < n - 1; ++c)
              sums[c] += image.GetRow((y + dy + h) % h)[(x + dx + w) % w * n + c];
        for (int c = 0; c < n - 1; ++c) pixel[c] = uint8_t(sums[c] / 9);
      }
  };
  for (int bpp : {16, 32}) {
    // 13 x 6 in a 16 x 8 block: a whole transparent row, stretches across the right edge and
    // under one another, single pixels, and the padding.
    Image smoothed(13, 6, bpp), expected(13, 6, bpp);
    const int n = bpp / 8;
    // A fixed linear congruential sequence gives the same colour bytes on every run.
    uint32_t state = 7;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        uint8_t* p = smoothed.GetRow(y) + x * n;
        for (int c = 0; c < n - 1; ++c)
          state = state * 1103515245 + 12345, p[c] = uint8_t(state >> 16);
        // The transparent pixels are the whole of row 0 and a stretch in row 2 that wraps from
        // column 11 round to column 2. There are also a stretch in row 3 under it, every third
        // pixel of row 4, and the padding columns 13 to 15.
        const bool transparent = y == 0 || (y == 2 && (x >= 11 || x <= 2)) ||
                                 (y == 3 && x >= 4 && x <= 9) || (y == 4 && x % 3 == 0) || x >= 13;
        p[n - 1] = transparent ? 0 : 200;
      }
    // All 8 rows are copied, padding included, so both images start out identical byte for byte.
    std::memcpy(expected.GetData(), smoothed.GetData(), smoothed.GetStride() * 8);
    reference(expected);
    smoothed.SmoothTransparentColors();
    EXPECT_EQ(0, std::memcmp(expected.GetData(), smoothed.GetData(), smoothed.GetStride() * 8))
        << bpp;
  }
}

TEST(SmoothTransparentColors, SixteenBitAveragesLuminance) {
  Image image(2, 2, 16);
  // A 2 x 2 picture lies in a 4 x 4 block, so all 16 pixels get level 90 and alpha 255, and the
  // wrapped neighbours do too.
  for (int i = 0; i < 4 * 4; ++i) image.GetData()[i * 2] = 90, image.GetData()[i * 2 + 1] = 255;
  image.GetData()[0] = 0, image.GetData()[1] = 0;
  image.SmoothTransparentColors();
  EXPECT_EQ(image.GetData()[0], 80);  // eight neighbours of 90 and itself 0
  EXPECT_EQ(image.GetData()[1], 0);
}

TEST(ImageDeathTest, SmoothingNeedsAlpha) {
  Image image(2, 2, 24);
  // A 24-bit image has no alpha byte to test, so the depth assertion fires.
  EXPECT_FATAL(image.SmoothTransparentColors(), "bpp_ == 16 \\|\\| bpp_ == 32");
}

// A 24-bit BMP with a key colour, near-key colours and others.
Bytes KeyedBmp() {
  // The channel distances from the key add up: 10 + 10 + 10 = 30 for the second pixel and 11 + 10
  // + 10 = 31 for the third.
  image_files::Picture p{4, 1, {
      200, 100, 50, 255,   // the key
      210, 110, 60, 255,   // 30 away
      211, 110, 60, 255,   // 31 away
      0, 0, 0, 255}};
  return image_files::BmpTrueColor(p, 24);
}

TEST(ColorKey, ToleranceSetsAlphaBySummedDistance) {
  // Each key channel is its byte's fraction raised by 0.001, so it maps back to 200, 100, 50, the
  // colour of the first pixel.
  const Color key(200 / 255.f + 0.001f, 100 / 255.f + 0.001f, 50 / 255.f + 0.001f);
  struct Case {
    int tolerance;
    std::vector<uint8_t> alphas;
  } cases[] = {{0, {0, 255, 255, 255}}, {30, {0, 0, 255, 255}}, {31, {0, 0, 0, 255}}};
  for (const Case& c : cases) {
    std::unique_ptr<Image> image =
        Image::Load(image_files::MemoryStream(KeyedBmp()), key, c.tolerance);
    ASSERT_TRUE(image);
    // The keyed load gives 32 bits, adding the alpha channel to the 24-bit BMP.
    ASSERT_EQ(image->GetBpp(), 32);
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(image->GetRow(0)[x * 4 + 3], c.alphas[x])
          << "tolerance " << c.tolerance << " x " << x;
  }
}

TEST(ColorKey, TransparentPixelsTakeNeighbourAverage) {
  std::unique_ptr<Image> image =
      Image::Load(image_files::MemoryStream(KeyedBmp()),
                  Color(200 / 255.f + 0.001f, 100 / 255.f + 0.001f, 50 / 255.f + 0.001f), 0);
  ASSERT_TRUE(image);
  // The key pixel is transparent, so its colour is replaced by the average with its neighbours.
  EXPECT_NE(image->GetRow(0)[0], 200) << "the key colour was smoothed";
  EXPECT_EQ(image->GetRow(0)[4], 210) << "opaque colours stay";
}

TEST(ColorKey, UnloadableStaysNull) {
  EXPECT_FALSE(Image::Load(image_files::MemoryStream({'n', 'o', 'p', 'e'}), Color::kBlack, 0));
}

TEST(ImageDeathTest, ColorKeyNeedsTwentyFourBits) {
  // This RGB PNG decodes to a depth other than 24, so the colour-key path's assertion fires.
  const Bytes png = image_files::Png(image_files::Gradient(3, 3), PNG_COLOR_TYPE_RGB, 8);
  EXPECT_FATAL(Image::Load(image_files::MemoryStream(png), Color::kBlack, 0),
               "result->GetBpp\\(\\) == 24");
}

}  // namespace
