// Image::Load: every format and variant decodes to the pixels that were written, and damaged or
// hostile files give null.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Plon/image/Image.h"
#include "Plon/image/ImageDecoders.h"
#include "image_files.h"
#include "support/process.h"

namespace {

using namespace image_files;

// Compares the first `channels` bytes of each picture pixel, within `tolerance`, and checks the
// border repeats the last column and row (the rest of the padding may be smoothed).
void ExpectPicture(const Image* image, const Picture& expected, int bpp, int tolerance = 0) {
  ASSERT_TRUE(image);
  ASSERT_EQ(image->GetWidth(), expected.width);
  ASSERT_EQ(image->GetHeight(), expected.height);
  ASSERT_EQ(image->GetBpp(), bpp);
  const int n = bpp / 8;
  int mismatches = 0;
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      for (int c = 0; c < n; ++c) {
        const int got = image->GetRow(y)[x * n + c], want = expected.At(x, y)[c];
        if (std::abs(got - want) > tolerance && mismatches++ < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << got
                        << " != " << want;
      }
  const int w = expected.width, h = expected.height;
  if (w < image->GetInternalWidth()) {
    EXPECT_EQ(0, std::memcmp(image->GetRow(h - 1) + w * n, image->GetRow(h - 1) + (w - 1) * n, n));
  }
  if (h < image->GetInternalHeight()) {
    const int border_width = std::min(w + 1, image->GetInternalWidth());
    EXPECT_EQ(0, std::memcmp(image->GetRow(h), image->GetRow(h - 1), border_width * n));
  }
}

Picture FromIndexed(const Indexed& p) {
  Picture out{p.width, p.height, std::vector<uint8_t>(size_t(p.width) * p.height * 4, 255)};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) std::memcpy(out.At(x, y), p.Color(x, y), 3);
  return out;
}

// 5-bit channels widened to 8 bits, as the 15/16-bit decoders do.
Picture Quantized(Picture p, const int bits[3]) {
  for (size_t i = 0; i < p.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c) {
      const int max = (1 << bits[c]) - 1, v = p.rgba[i + c] >> (8 - bits[c]);
      p.rgba[i + c] = uint8_t((v * 255 + max / 2) / max);
    }
  return p;
}

// ---------------------------------------------------------------------------------------------
// BMP

TEST(Bmp, TrueColorAndPaletteVariants) {
  const Picture picture = Gradient(7, 5, true);
  const int five[3] = {5, 5, 5};
  ExpectPicture(LoadBytes(BmpTrueColor(picture, 24)).get(), picture, 24);
  ExpectPicture(LoadBytes(BmpTrueColor(picture, 24, true)).get(), picture, 24);
  ExpectPicture(LoadBytes(BmpTrueColor(picture, 32)).get(), picture, 32);
  ExpectPicture(LoadBytes(BmpTrueColor(picture, 16)).get(), Quantized(picture, five), 24);
  ExpectPicture(LoadBytes(BmpTrueColor(picture, 15)).get(), Quantized(picture, five), 24);
  for (int bits : {1, 4, 8}) {
    const Indexed indexed = Pattern(13, 6, 1 << bits);
    ExpectPicture(LoadBytes(BmpPalette(indexed, bits)).get(), FromIndexed(indexed), 24);
    ExpectPicture(LoadBytes(BmpPalette(indexed, bits, true)).get(), FromIndexed(indexed), 24);
  }
}

TEST(Bmp, BitFieldMasks) {
  const Picture picture = Gradient(6, 3, true);
  const int rgb565[3] = {5, 6, 5};
  ExpectPicture(LoadBytes(BmpBitFields(picture, 16, {0xF800, 0x07E0, 0x001F, 0})).get(),
                Quantized(picture, rgb565), 24);
  ExpectPicture(LoadBytes(BmpBitFields(picture, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000})).get(),
                picture, 32);
  // Three masks only: no alpha mask, so the pixels are opaque.
  Picture opaque = picture;
  for (size_t i = 3; i < opaque.rgba.size(); i += 4) opaque.rgba[i] = 255;
  ExpectPicture(LoadBytes(BmpBitFields(picture, 32, {0xFF0000, 0xFF00, 0xFF})).get(), opaque, 32);
}

TEST(Bmp, RunLengthEncoded) {
  const std::vector<uint8_t> palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  // RLE8, 5 x 3, bottom row first: row 2 (bottom) = run of three 1s and absolute 2, 0;
  // end of line; row 1 = delta (2 right, 0 down), run of 2 x index 3; end of line; row 0 = 5 x 2.
  const Bytes rle8 = {3, 1, 0, 3, 2, 0, 1, 0, /*pad*/ 0, 0, 0, 2, 2, 0, 2, 3, 0, 0, 5, 2, 0, 1};
  std::unique_ptr<Image> image = LoadBytes(BmpRle(5, 3, 8, palette, rle8));
  ASSERT_TRUE(image);
  const int expected[3][5] = {{2, 2, 2, 2, 2}, {0, 0, 3, 3, 0}, {1, 1, 1, 2, 0}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      // The absolute run "0, 3, 2, 0, 1" is three indices 2, 0, 1; the third spills past the
      // row end and is dropped.
      const int index = expected[y][x];
      EXPECT_EQ(image->GetRow(y)[x * 3], palette[index * 3]) << x << "," << y;
    }
  // RLE4, 4 x 2: bottom row a run of 3 alternating 1 and 2, end of line; top row an absolute
  // run of indices 3, 0, 0; end of bitmap.
  const Bytes rle4 = {3, 0x12, 0, 0, 0, 3, 0x30, 0x00, 0, 1};
  image = LoadBytes(BmpRle(4, 2, 4, palette, rle4));
  ASSERT_TRUE(image);
  const int expected4[2][4] = {{3, 0, 0, 0}, {1, 2, 1, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(image->GetRow(y)[x * 3 + 2], palette[expected4[y][x] * 3 + 2]) << x << "," << y;
}

TEST(Bmp, RunsPastTheRowEndNeverWrapTheColumn) {
  // Each run of 255 moves the column 255 further past the end of a 1-pixel row: 2^31 / 255
  // runs would take a 32-bit column negative, and the next run would write before the picture.
  const std::vector<uint8_t> palette = {10, 20, 30, 40, 50, 60};
  Bytes file = BmpRle(1, 1, 8, palette, {});
  const size_t runs = (size_t(1) << 31) / 255 + 2;
  file.reserve(file.size() + runs * 2 + 2);
  for (size_t i = 0; i < runs; ++i) file.push_back(255), file.push_back(1);
  file.push_back(0), file.push_back(1);
  InputStream stream(new MemoryInputStreamController(file.data(), int(file.size()), false));
  std::unique_ptr<Image> image = Image::Load(stream);
  ASSERT_TRUE(image);
  EXPECT_EQ(0, std::memcmp(image->GetRow(0), &palette[3], 3));
}

TEST(Bmp, MalformedFilesGiveNull) {
  const Picture picture = Gradient(4, 4);
  Bytes negative_height = BmpTrueColor(picture, 24);
  Set32(negative_height, 22, uint32_t(-4));
  Bytes truncated = BmpTrueColor(picture, 24);
  truncated.resize(truncated.size() - 1);
  Bytes bad_depth = BmpTrueColor(picture, 24);
  bad_depth[28] = 7;
  Bytes jpeg_compression = BmpTrueColor(picture, 24);
  Set32(jpeg_compression, 30, 4);
  const std::vector<uint8_t> palette(12, 9);
  const Bytes delta_outside = BmpRle(4, 4, 8, palette, {0, 2, 2, 9, 0, 1});
  Bytes huge = BmpRle(60000, 60000, 8, palette, {0, 1});
  Bytes offset_past_end = BmpTrueColor(picture, 24);
  Set32(offset_past_end, 10, 100000);
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {{"negative height", negative_height},
               {"truncated", truncated},
               {"bit count 7", bad_depth},
               {"compression 4", jpeg_compression},
               {"delta outside", delta_outside},
               {"huge RLE", huge},
               {"data offset past end", offset_past_end},
               {"header only", {'B', 'M', 0, 0}}};
  for (const auto& c : cases) EXPECT_FALSE(LoadBytes(c.bytes)) << c.name;
}

// ---------------------------------------------------------------------------------------------
// GIF

TEST(Gif, DecodesPaletteAndInterlacedTwin) {
  for (int colors : {2, 4, 16, 256}) {
    const Indexed indexed = Pattern(21, 13, colors);
    ExpectPicture(LoadBytes(Gif(indexed)).get(), FromIndexed(indexed), 32);
    GifOptions interlaced;
    interlaced.interlaced = true;
    ExpectPicture(LoadBytes(Gif(indexed, interlaced)).get(), FromIndexed(indexed), 32);
    GifOptions local;
    local.local_table = true;
    ExpectPicture(LoadBytes(Gif(indexed, local)).get(), FromIndexed(indexed), 32);
  }
}

TEST(Gif, LongRunsAndFullCodeTable) {
  // A run of one index exercises the code defined by its own use; noise fills the table.
  Indexed run = Pattern(300, 20, 4);
  std::fill(run.indices.begin(), run.indices.end(), 3);
  ExpectPicture(LoadBytes(Gif(run)).get(), FromIndexed(run), 32);
  Indexed noise = Pattern(200, 150, 256);
  uint32_t state = 1;
  for (uint8_t& i : noise.indices) state = state * 1103515245 + 12345, i = uint8_t(state >> 16);
  ExpectPicture(LoadBytes(Gif(noise)).get(), FromIndexed(noise), 32);
}

TEST(Gif, TransparentIndexGetsAlphaZeroAndAveragedColor) {
  const Indexed indexed = Pattern(9, 7, 8);
  GifOptions options;
  options.transparent = 5;
  std::unique_ptr<Image> image = LoadBytes(Gif(indexed, options));
  ASSERT_TRUE(image);
  // Smoothing runs over the padded area in place, so replay it on the expected picture.
  Image expected(9, 7, 32);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      uint8_t* p = expected.GetRow(y) + x * 4;
      std::memcpy(p, indexed.Color(x, y), 3);
      p[3] = indexed.indices[y * 9 + x] == 5 ? 0 : 255;
    }
  expected.FillBorder();
  expected.SmoothTransparentColors();
  int transparent = 0;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      const bool is5 = indexed.indices[y * 9 + x] == 5;
      transparent += is5;
      EXPECT_EQ(image->GetRow(y)[x * 4 + 3], is5 ? 0 : 255);
      EXPECT_EQ(0, std::memcmp(image->GetRow(y) + x * 4, expected.GetRow(y) + x * 4, 4))
          << x << "," << y;
      if (is5) {
        EXPECT_NE(0, std::memcmp(image->GetRow(y) + x * 4, indexed.Color(x, y), 3));
      }
    }
  EXPECT_GT(transparent, 0);
}

TEST(Gif, WithoutControlExtensionEverythingIsOpaque) {
  const Indexed indexed = Pattern(5, 5, 4);  // index 0 is the background colour index
  std::unique_ptr<Image> image = LoadBytes(Gif(indexed));
  ASSERT_TRUE(image);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(image->GetRow(y)[x * 4 + 3], 255);
}

TEST(Gif, WideCodesBeyondThePaletteAreBlack) {
  // Minimum code size 9: 10-bit codes, clear 512, end 513; roots 300 and 7 past and inside the
  // 2-entry table, then 514 (300 followed by 7).
  Indexed two = Pattern(4, 1, 2);
  Bytes file = Gif(two);
  const size_t lzw_at = file.size() - 1 - 1 - GifLzw(two.indices, 2).size() - 1;
  file.resize(lzw_at - 1);
  file.push_back(9);
  uint32_t bits = 0;
  int count = 0;
  Bytes lzw;
  for (int code : {512, 300, 7, 514, 513}) {
    bits |= uint32_t(code) << count;
    for (count += 10; count >= 8; count -= 8) lzw.push_back(uint8_t(bits)), bits >>= 8;
  }
  if (count > 0) lzw.push_back(uint8_t(bits));
  GifSubBlocks(file, lzw);
  file.push_back(';');
  std::unique_ptr<Image> image = LoadBytes(file);
  ASSERT_TRUE(image);
  const uint8_t black[4] = {0, 0, 0, 255};
  EXPECT_EQ(0, std::memcmp(image->GetRow(0), black, 4));
  EXPECT_EQ(0, std::memcmp(image->GetRow(0) + 8, black, 4));
  EXPECT_EQ(image->GetRow(0)[7], 255);
}

TEST(Gif, MalformedFilesGiveNull) {
  const Indexed indexed = Pattern(8, 8, 4);
  const Bytes good = Gif(indexed);
  const size_t lzw_at = good.size() - 1 - 1 - GifLzw(indexed.indices, 2).size() -
                        1;  // size byte of the first sub-block
  Bytes bad_code = good;
  bad_code[lzw_at + 1] = 0xFF;  // after the clear code, a code far past the table
  Bytes code_size = good;
  code_size[lzw_at - 1] = 13;
  Bytes huge = good;
  huge[6] = 0xFF, huge[7] = 0xFF;
  const size_t desc = lzw_at - 1 - 10;  // image descriptor's ','
  ASSERT_EQ(good[desc], ',');
  huge[desc + 5] = 0xFF, huge[desc + 6] = 0xFF, huge[desc + 7] = 0xFF, huge[desc + 8] = 0xFF;
  Bytes no_image = Bytes(good.begin(), good.begin() + 6 + 7 + 12);
  no_image.push_back(';');
  EXPECT_FALSE(LoadBytes(bad_code));
  EXPECT_FALSE(LoadBytes(code_size));
  EXPECT_FALSE(LoadBytes(huge));
  EXPECT_FALSE(LoadBytes(no_image));
  // Data that end early keep the pixels decoded so far.
  Bytes truncated(good.begin(), good.begin() + lzw_at + 4);
  std::unique_ptr<Image> partial = LoadBytes(truncated);
  ASSERT_TRUE(partial);
  EXPECT_EQ(0, std::memcmp(partial->GetRow(0), indexed.Color(0, 0), 3));
}

// ---------------------------------------------------------------------------------------------
// TGA

TEST(Tga, UncompressedAndRunLength) {
  Picture picture = Gradient(9, 6, true);
  for (int x = 0; x < 9; ++x) std::memcpy(picture.At(x, 2), picture.At(0, 2), 4);  // a run
  for (int bpp : {24, 32})
    for (bool rle : {false, true}) {
      SCOPED_TRACE(std::to_string(bpp) + (rle ? " rle" : " raw"));
      ExpectPicture(LoadBytes(Tga(picture, bpp, rle)).get(), picture, bpp);
    }
  // 8 bits: one byte per pixel, kept as it is (the blue byte of the writer).
  std::unique_ptr<Image> grey = LoadBytes(Tga(picture, 8, false));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->GetBpp(), 8);
  EXPECT_EQ(grey->GetRow(1)[3], picture.At(3, 1)[2]);
}

TEST(Tga, MalformedFilesGiveNull) {
  const Picture picture = Gradient(9, 6);
  Bytes truncated = Tga(picture, 24, false);
  truncated.pop_back();
  Bytes bad_depth = Tga(picture, 24, false);
  bad_depth[16] = 12;
  Bytes huge_rle = Tga(picture, 24, true);
  huge_rle[12] = huge_rle[13] = huge_rle[14] = huge_rle[15] = 0xFF;
  EXPECT_FALSE(LoadBytes(truncated));
  EXPECT_FALSE(LoadBytes(bad_depth));
  EXPECT_FALSE(LoadBytes(huge_rle));
  // Run-length data that end early keep what was decoded.
  Bytes short_rle = Tga(picture, 24, true);
  short_rle.resize(short_rle.size() / 2);
  EXPECT_TRUE(LoadBytes(short_rle));
}

TEST(Tga, RunLengthFileTooShortForItsPictureIsRefused) {
  // 300 pixels of one colour take three packets (128 + 128 + 44 pixels) of 1 + 3 bytes: a file
  // with less data cannot hold the picture, however long its runs.
  Picture solid = Gradient(300, 1);
  for (int x = 1; x < 300; ++x) std::memcpy(solid.At(x, 0), solid.At(0, 0), 4);
  const Bytes file = Tga(solid, 24, true);
  ExpectPicture(LoadBytes(file).get(), solid, 24);
  EXPECT_FALSE(LoadBytes(Bytes(file.begin(), file.end() - 1)));
}

// ---------------------------------------------------------------------------------------------
// PNG

TEST(Png, EveryColorTypeBecomesRgba) {
  Picture picture = Gradient(11, 7, true);
  Picture opaque = picture;
  for (size_t i = 3; i < opaque.rgba.size(); i += 4) opaque.rgba[i] = 255;
  ExpectPicture(LoadBytes(Png(picture, PNG_COLOR_TYPE_RGBA, 8)).get(), picture, 32);
  ExpectPicture(LoadBytes(Png(picture, PNG_COLOR_TYPE_RGBA, 16)).get(), picture, 32);
  ExpectPicture(LoadBytes(Png(picture, PNG_COLOR_TYPE_RGB, 8)).get(), opaque, 32);
  ExpectPicture(LoadBytes(Png(picture, PNG_COLOR_TYPE_RGB, 8, true)).get(), opaque, 32);
  // Grey from red; 16-bit grey has equal colours.
  Picture grey = picture;
  for (size_t i = 0; i < grey.rgba.size(); i += 4)
    grey.rgba[i + 1] = grey.rgba[i + 2] = grey.rgba[i];
  Picture grey_opaque = grey;
  for (size_t i = 3; i < grey.rgba.size(); i += 4) grey_opaque.rgba[i] = 255;
  ExpectPicture(LoadBytes(Png(grey, PNG_COLOR_TYPE_GRAY, 16)).get(), grey_opaque, 32);
  ExpectPicture(LoadBytes(Png(grey, PNG_COLOR_TYPE_GRAY_ALPHA, 8)).get(), grey, 32);
  // 1-bit grey expands to 0 and 255.
  Picture bw = grey_opaque;
  for (size_t i = 0; i < bw.rgba.size(); i += 4)
    bw.rgba[i] = bw.rgba[i + 1] = bw.rgba[i + 2] = bw.rgba[i] & 0x80 ? 255 : 0;
  ExpectPicture(LoadBytes(Png(bw, PNG_COLOR_TYPE_GRAY, 1)).get(), bw, 32);
  const Indexed indexed = Pattern(10, 9, 16);
  ExpectPicture(LoadBytes(PngPalette(indexed, 4)).get(), FromIndexed(indexed), 32);
}

TEST(Png, DamagedFilesGiveNull) {
  const Bytes good = Png(Gradient(40, 40), PNG_COLOR_TYPE_RGB, 8);
  Bytes truncated(good.begin(), good.begin() + good.size() / 2);
  Bytes corrupt = good;
  for (size_t i = 60; i < corrupt.size() - 20; i += 7) corrupt[i] ^= 0x5A;
  Bytes huge = good;  // IHDR width and height, with the chunk's CRC left wrong
  huge[16] = huge[20] = 0x00, huge[17] = huge[21] = 0x01;
  EXPECT_FALSE(LoadBytes(truncated));
  EXPECT_FALSE(LoadBytes(corrupt));
  EXPECT_FALSE(LoadBytes(huge));
  EXPECT_FALSE(LoadBytes(Bytes(good.begin(), good.begin() + 8)));
}

// ---------------------------------------------------------------------------------------------
// JPEG

TEST(Jpeg, ColorDecodesCloseToSource) {
  Picture flat = Gradient(19, 11);
  for (size_t i = 0; i < flat.rgba.size(); i += 4)
    flat.rgba[i] = 200, flat.rgba[i + 1] = 40, flat.rgba[i + 2] = 90;
  ExpectPicture(LoadBytes(Jpeg(flat, 3, 100)).get(), flat, 24, 3);
  Picture smooth = Gradient(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) smooth.At(x, y)[2] = uint8_t(x + y * 2);
  ExpectPicture(LoadBytes(Jpeg(smooth, 3, 100)).get(), smooth, 24, 8);
}

TEST(Jpeg, PixelsAreExactlyTheLibrarysOutput) {
  const Bytes file = Jpeg(Gradient(37, 29), 3, 80);
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), file.size());
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  Picture expected{37, 29, std::vector<uint8_t>(37 * 29 * 4, 255)};
  std::vector<uint8_t> row(37 * 3);
  while (info.output_scanline < info.output_height) {
    const int y = int(info.output_scanline);
    JSAMPROW r = row.data();
    jpeg_read_scanlines(&info, &r, 1);
    for (int x = 0; x < 37; ++x) std::memcpy(expected.At(x, y), &row[x * 3], 3);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  ExpectPicture(LoadBytes(file).get(), expected, 24);
}

TEST(Jpeg, TruncatedFileIsCompletedGreyscaleAndGarbageGiveNull) {
  const Bytes good = Jpeg(Gradient(64, 64), 3);
  std::unique_ptr<Image> partial =
      LoadBytes(Bytes(good.begin(), good.begin() + good.size() * 3 / 4));
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->GetWidth(), 64);
  EXPECT_FALSE(LoadBytes(Jpeg(Gradient(8, 8), 1)));
  Bytes garbage = good;
  for (size_t i = 3; i < 200; ++i) garbage[i] = uint8_t(i * 31);
  EXPECT_FALSE(LoadBytes(garbage));
}

// ---------------------------------------------------------------------------------------------
// Limits

// Pictures of one colour, 4096 x 8192, in the run-length formats, and what they decode to.
constexpr int kPlainWidth = 4096, kPlainHeight = 8192;
const std::vector<uint8_t> kPlainPalette = {200, 10, 10, 30, 60, 90};  // entry 1 is the colour
const Bytes kPlainRgb = {30, 60, 90};

// RLE8 rows of palette entry 1 in runs of 255, each closed by an end of line.
Bytes PlainRle8Bmp(int width, int height) {
  Bytes rle;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; x += 255)
      rle.push_back(uint8_t(std::min(255, width - x))), rle.push_back(1);
    rle.push_back(0), rle.push_back(0);
  }
  rle.push_back(0), rle.push_back(1);
  return BmpRle(width, height, 8, kPlainPalette, rle);
}

const Bytes& PlainGif() {
  static const Bytes gif = [] {
    Indexed plain{kPlainWidth, kPlainHeight, Bytes(size_t(kPlainWidth) * kPlainHeight, 1),
                  kPlainPalette};
    return Gif(plain);
  }();
  return gif;
}

// The pixels of `image` that differ from `pixel` in its first pixel.size() bytes, in rows
// [first_row, end_row).
int CountOtherPixels(const Image& image, const Bytes& pixel, int first_row, int end_row) {
  const int n = image.GetBytesPerPixel();
  int others = 0;
  for (int y = first_row; y < end_row; ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      others += std::memcmp(image.GetRow(y) + x * n, pixel.data(), pixel.size()) != 0;
  return others;
}

// A header may declare a picture its data cannot hold: each format's coding packs at most so
// many pixels into a byte (the raw formats one pixel's bytes, Huffman-coded JPEG a bit for each
// 8 x 8 block), and GIF and run-length TGA and BMP, which fill the whole picture however little
// their data reach, count the pixels their data hold (an escape's skipped pixels are none). A
// file of at most 1 MB declaring more is refused before its picture costs memory or time.
TEST(ImageLimits, SmallFilesDeclaringHugePicturesAreRefused) {
  constexpr size_t kMegabyte = size_t(1) << 20;
  auto padded = [](Bytes b, size_t size) { return b.resize(size, 0), b; };
  const std::vector<uint8_t> palette(12, 9);
  Bytes jpeg = Jpeg(Gradient(16, 16), 3, 60);
  SetJpegSize(jpeg, FindJpegMarker(jpeg, 0xC0), 8192, 8192);
  // A progressive file keeps every coefficient until its last scan, 72 MB for these.
  Bytes progressive = Jpeg(Gradient(16, 16), 4, 60, true);
  SetJpegSize(progressive, FindJpegMarker(progressive, 0xC2), 3000, 3000);
  Bytes tga = Tga(Gradient(1, 1), 32, true);
  tga[12] = 0x01, tga[13] = 0x10, tga[14] = 0x01, tga[15] = 0x10;  // 4097 x 4097
  Bytes bmp = BmpTrueColor(Gradient(1, 1), 24);
  Set32(bmp, 18, 65536), Set32(bmp, 22, 65536);
  const Bytes png = PngWrite(16384, 16384, PNG_COLOR_TYPE_GRAY, 1, false,
                             std::vector<Bytes>(16384, Bytes(2048, 0)));
  // Arithmetic coding would decode the rest of the picture from zeros past the end of the data.
  const Bytes arithmetic = JpegOneColor(kPlainWidth, kPlainHeight, kPlainRgb, true);
  const size_t scan_data = FindJpegMarker(arithmetic, 0xDA) + 2 + 12;  // after the scan header
  ASSERT_LT(scan_data, arithmetic.size());
  Bytes skipped_rows;
  for (int y = 0; y < 16384; ++y) skipped_rows.push_back(0), skipped_rows.push_back(0);
  // The plain GIF's data, under a header four times as wide and twice as tall.
  Bytes larger_gif = PlainGif();
  const size_t descriptor = 6 + 7 + 3 * 2 + 7;  // header, screen, table, comment
  ASSERT_EQ(larger_gif[descriptor], ',');
  larger_gif[descriptor + 5] = larger_gif[descriptor + 7] = 0;
  larger_gif[descriptor + 6] = larger_gif[descriptor + 8] = 0x40;  // 16384 x 16384
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"RLE BMP 32768 x 16384 in 1 MB",
       padded(BmpRle(32768, 16384, 8, palette, {0, 1}), kMegabyte)},
      {"RLE BMP 32768 x 16384 of rows skipped", BmpRle(32768, 16384, 8, palette, skipped_rows)},
      {"GIF 16384 x 16384 in 100 KB", padded(GifWithoutPixels(16384, 16384), 100000)},
      {"GIF 16384 x 16384 whose data hold 4096 x 8192", larger_gif},
      {"JPEG 8192 x 8192 in 100 KB", padded(jpeg, 100000)},
      {"arithmetic-coded JPEG 4096 x 8192 cut in its scan",
       Bytes(arithmetic.begin(), arithmetic.begin() + scan_data + 2)},
      {"progressive JPEG 3000 x 3000 in 4 KB", padded(progressive, 4096)},
      {"RLE TGA 4097 x 4097 in 700 KB", padded(tga, 700000)},
      {"PNG 16384 x 16384 cut to 16 KB", Bytes(png.begin(), png.begin() + 16384)},
      {"BMP 65536 x 65536 in 1 MB", padded(bmp, kMegabyte)},
  };
  for (const auto& c : cases) EXPECT_FALSE(LoadBytes(c.bytes)) << c.name;
}

// Large, plain pictures pack into files far smaller than their pixels, and load: the bounds are
// what the data can hold and what can be allocated, not how small a file is for its picture.
TEST(ImageLimits, LargePlainPicturesInSmallFilesLoad) {
  // A background of 4096 x 8192, flat but for a band of colour across every 64th row.
  std::vector<Bytes> background(8192, Bytes(4096 * 3, 40));
  for (int y = 0; y < 8192; y += 64)
    for (int x = 0; x < 4096 * 3; ++x) background[y][x] = uint8_t(x * 7 + y);
  const Bytes opaque_plain = {30, 60, 90, 255};
  const struct {
    const char* name;
    Bytes bytes;
    int bpp;
    Bytes every_pixel;  // empty: not all alike
  } cases[] = {
      {"RGB PNG", PngWrite(4096, 8192, PNG_COLOR_TYPE_RGB, 8, false, background), 32, {}},
      {"1-bit grey PNG",
       PngWrite(4096, 8192, PNG_COLOR_TYPE_GRAY, 1, false, std::vector<Bytes>(8192, Bytes(512, 0))),
       32,
       {0, 0, 0, 255}},
      {"RLE TGA", TgaOneColor(kPlainWidth, kPlainHeight, {90, 60, 30, 255}), 32, opaque_plain},
      {"RLE8 BMP", PlainRle8Bmp(kPlainWidth, kPlainHeight), 24, kPlainRgb},
      {"GIF", PlainGif(), 32, opaque_plain},
      {"arithmetic-coded JPEG", JpegOneColor(kPlainWidth, kPlainHeight, kPlainRgb, true), 24, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " 4096 x 8192, " + std::to_string(c.bytes.size()) +
                 " bytes");
    // Each is a picture of more than 64 MB + 32 bytes a byte of its file, padded.
    ASSERT_GT(image_decoders::PaddedBytes(kPlainWidth, kPlainHeight, c.bpp),
              (uint64_t(64) << 20) + 32 * c.bytes.size());
    std::unique_ptr<Image> image = LoadBytes(c.bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), kPlainWidth);
    EXPECT_EQ(image->GetHeight(), kPlainHeight);
    EXPECT_EQ(image->GetBpp(), c.bpp);
    if (!c.every_pixel.empty()) {
      EXPECT_EQ(CountOtherPixels(*image, c.every_pixel, 0, kPlainHeight), 0);
    }
  }
}

// A file whose data end before its picture does keeps what they hold, the rest as the decoder
// fills it (GIF transparent, BMP palette entry 0), while that rest of its padded picture costs
// at most 64 MB: the plain pictures cut to 7/8 of their files load, cut to 1/4 they are refused.
TEST(ImageLimits, PicturesTheirDataFillInPartLoadWhileTheRestIsSmall) {
  const struct {
    const char* name;
    Bytes bytes;
    int first_filled_row, end_filled_row;  // rows the 7/8 cut fills whole
    int rest_row;                          // and one it leaves to the rest
    Bytes filled, rest;
  } cases[] = {
      // Smoothing gives the transparent rest the colour of its neighbours, which fades to
      // black within a few rows of the last one filled.
      {"GIF", PlainGif(), 0, kPlainHeight / 2, kPlainHeight - 100, {30, 60, 90, 255}, {0, 0, 0, 0}},
      {"RLE8 BMP",
       PlainRle8Bmp(kPlainWidth, kPlainHeight),
       kPlainHeight / 4,
       kPlainHeight,
       0,
       kPlainRgb,
       {200, 10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Image> image =
        LoadBytes(Bytes(c.bytes.begin(), c.bytes.begin() + c.bytes.size() * 7 / 8));
    ASSERT_TRUE(image);
    EXPECT_EQ(CountOtherPixels(*image, c.filled, c.first_filled_row, c.end_filled_row), 0);
    EXPECT_EQ(CountOtherPixels(*image, c.rest, c.rest_row, c.rest_row + 1), 0);
    EXPECT_FALSE(LoadBytes(Bytes(c.bytes.begin(), c.bytes.begin() + c.bytes.size() / 4)));
  }
}

// ---------------------------------------------------------------------------------------------
// Load

TEST(ImageLoad, UnusableStreamAndUnknownSignatureGiveNull) {
  EXPECT_FALSE(Image::Load(InputStream("/nonexistent/picture.png")));
  EXPECT_FALSE(LoadBytes({}));
  EXPECT_FALSE(LoadBytes({'P', '6', ' ', '1'}));
  EXPECT_FALSE(LoadBytes({'G', 'I', 'F', '8', '8', 'a', 0, 0}));
}

TEST(ImageLoad, ReadsFromFileAndFromTheStreamsPosition) {
  const Picture picture = Gradient(5, 4);
  const std::string dir = MakeTempDir();
  const Bytes tga = Tga(picture, 24, true);
  WriteFile(dir + "/p.tga", std::string(tga.begin(), tga.end()));
  ExpectPicture(Image::Load(InputStream(dir + "/p.tga")).get(), picture, 24);
  const Bytes png = Png(picture, PNG_COLOR_TYPE_RGB, 8);
  WriteFile(dir + "/p.png", std::string(png.begin(), png.end()));
  ExpectPicture(Image::Load(InputStream(dir + "/p.png")).get(), picture, 32);
  // Skipping a prefix: the picture starts at the position.
  Bytes prefixed = {'x', 'y', 'z'};
  const Bytes bmp = BmpTrueColor(picture, 24);
  prefixed.insert(prefixed.end(), bmp.begin(), bmp.end());
  InputStream stream = MemoryStream(prefixed);
  stream->SeekRelative(3);
  ExpectPicture(Image::Load(stream).get(), picture, 24);
}

}  // namespace
