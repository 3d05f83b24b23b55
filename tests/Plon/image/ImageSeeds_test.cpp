// The image fuzz targets' seed corpus: small files of every variant and headers of the largest
// sizes, written by these generators. With TOLVANE_WRITE_SEEDS=1 the test rewrites
// fuzz/corpus/image_<format>_fuzz/; otherwise it checks that every committed seed still decodes
// (or, for a header declaring more than any file may cost, is refused), so the corpus stays
// meaningful.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "image_files.h"
#include "support/process.h"

namespace {

using namespace image_files;

std::map<std::string, Bytes> Seeds(const std::string& format) {
  const Picture picture = Gradient(7, 5, true);
  const Indexed indexed = Pattern(9, 6, 16);
  if (format == "bmp") {
    const std::vector<uint8_t> palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    return {{"24.bmp", BmpTrueColor(picture, 24)},
            {"32.bmp", BmpTrueColor(picture, 32)},
            {"16.bmp", BmpTrueColor(picture, 16)},
            {"os2-24.bmp", BmpTrueColor(picture, 24, true)},
            {"565.bmp", BmpBitFields(picture, 16, {0xF800, 0x07E0, 0x001F, 0})},
            {"bitfields-32.bmp", BmpBitFields(picture, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000})},
            {"1.bmp", BmpPalette(Pattern(9, 6, 2), 1)},
            {"4.bmp", BmpPalette(indexed, 4)},
            {"8.bmp", BmpPalette(Pattern(9, 6, 200), 8)},
            {"os2-8.bmp", BmpPalette(Pattern(9, 6, 200), 8, true)},
            {"rle8.bmp", BmpRle(5, 3, 8, palette, {3, 1, 0, 3, 2, 0, 1, 0, 0, 0, 0,
                                                   2, 2, 0, 2, 3, 0, 0, 5, 2, 0, 1})},
            {"rle4.bmp", BmpRle(4, 2, 4, palette, {3, 0x12, 0, 0, 0, 3, 0x30, 0, 0, 1})}};
  }
  if (format == "gif") {
    GifOptions interlaced, transparent, local;
    interlaced.interlaced = true;
    transparent.transparent = 5;
    local.local_table = true;
    return {{"plain.gif", Gif(indexed)},
            {"interlaced.gif", Gif(Pattern(9, 19, 4), interlaced)},
            {"transparent.gif", Gif(indexed, transparent)},
            {"local.gif", Gif(Pattern(9, 6, 256), local)}};
  }
  if (format == "tga") {
    return {{"24.tga", Tga(picture, 24, false)}, {"32-rle.tga", Tga(picture, 32, true)},
            {"24-rle.tga", Tga(Gradient(40, 3), 24, true)}, {"8.tga", Tga(picture, 8, false)}};
  }
  if (format == "png") {
    return {{"rgba.png", Png(picture, PNG_COLOR_TYPE_RGBA, 8)},
            {"rgb16-interlaced.png", Png(picture, PNG_COLOR_TYPE_RGB, 16, true)},
            {"grey1.png", Png(picture, PNG_COLOR_TYPE_GRAY, 1)},
            {"grey-alpha.png", Png(picture, PNG_COLOR_TYPE_GRAY_ALPHA, 8)},
            {"palette4.png", PngPalette(indexed, 4)}};
  }
  return {{"baseline.jpg", Jpeg(Gradient(20, 12), 3, 60)},
          {"progressive.jpg", Jpeg(Gradient(20, 12), 3, 60, true)},
          {"cmyk.jpg", Jpeg(Gradient(9, 9), 4, 60)}};
}

// Headers declaring the largest pictures each format can express, which no file of seed size
// may cost: the campaigns start from the size checks too. Pictures of those widths or heights
// that do decode are no seeds: 65536 x 1 pads to a megabyte that the instrumented targets take
// 10 to 130 ms to decode, resample and smooth, and their mutants took a campaign from about 900
// to 150 executions a second.
std::map<std::string, Bytes> Giants(const std::string& format) {
  if (format == "bmp") {
    Bytes rle = BmpRle(1, 1, 8, {1, 2, 3}, {0, 1});
    Set32(rle, 18, 65536), Set32(rle, 22, 65536);
    Bytes os2 = BmpTrueColor(Gradient(1, 1), 24, true);
    os2[18] = os2[19] = os2[20] = os2[21] = 0xFF;
    return {{"giant-rle8.bmp", rle}, {"giant-os2.bmp", os2}};
  }
  if (format == "gif") return {{"giant.gif", GifWithoutPixels(65535, 65535)}};
  if (format == "tga") {
    Bytes tga = Tga(Gradient(1, 1), 32, true);
    tga[12] = tga[13] = tga[14] = tga[15] = 0xFF;
    return {{"giant-32-rle.tga", tga}};
  }
  if (format == "png") return {{"giant.png", PngHeaderOnly(1000000, 1000000)}};  // libpng's limit
  Bytes jpeg = Jpeg(Gradient(16, 16), 3, 60, true);
  SetJpegSize(jpeg, FindJpegMarker(jpeg, 0xC2), 65535, 65535);
  return {{"giant.jpg", jpeg}};
}

TEST(ImageSeeds, CommittedCorpusDecodesOrIsRefusedAsTooLarge) {
  const bool write = std::getenv("TOLVANE_WRITE_SEEDS") != nullptr;
  for (const char* format : {"bmp", "gif", "jpeg", "tga", "png"}) {
    const std::string dir =
        std::string(TOLVANE_SOURCE_DIR) + "/fuzz/corpus/image_" + format + "_fuzz/";
    for (const auto& [name, bytes] : Seeds(format)) {
      SCOPED_TRACE(dir + name);
      ASSERT_TRUE(LoadBytes(bytes)) << "the generator's file decodes";
      if (write) WriteFile(dir + name, std::string(bytes.begin(), bytes.end()));
      ASSERT_TRUE(FileExists(dir + name));
      const std::string committed = ReadFile(dir + name);
      EXPECT_TRUE(LoadBytes(Bytes(committed.begin(), committed.end())));
    }
    for (const auto& [name, bytes] : Giants(format)) {
      SCOPED_TRACE(dir + name);
      ASSERT_FALSE(LoadBytes(bytes)) << "the generator's file is refused";
      if (write) WriteFile(dir + name, std::string(bytes.begin(), bytes.end()));
      ASSERT_TRUE(FileExists(dir + name));
      const std::string committed = ReadFile(dir + name);
      EXPECT_FALSE(LoadBytes(Bytes(committed.begin(), committed.end())));
    }
  }
}

}  // namespace
