// Glyph atlases: packing, bold widening and the metrics of a known font, on the CPU.
#include "Plon/render/FontAtlas.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <vector>

#include "Plon/render/Font.h"
#include "font_support.h"
#include "support/process.h"

namespace {

std::vector<RasterGlyph> Boxes(int w, int h) {
  std::vector<RasterGlyph> glyphs(kFontGlyphCount);
  for (int c = 0; c < kFontGlyphCount; ++c) {
    RasterGlyph& g = glyphs[c];
    g.metrics.x1 = 1, g.metrics.x2 = w, g.metrics.y1 = -h, g.metrics.y2 = -1,
    g.metrics.advance = w + 2;
    g.pixels.assign(size_t(w) * h, uint8_t(c));
  }
  return glyphs;
}

TEST(GlyphAtlas, GrowsByDoublingThenHalvesTheUnusedHeight) {
  struct Case {
    int w, h, atlas_w, atlas_h;
  } cases[] = {
      {4, 4, 64, 32},     // 16 per row, 8 rows: 32 of 64 rows used
      {8, 8, 128, 64},    // 128 of 64 x 64 does not fit; 128 x 128 uses 64 rows
      {8, 5, 128, 64},    // 16 per row, 8 rows of 5: 40 rows used
      {1, 1, 64, 2},      // two rows of 64 glyphs
      {20, 30, 512, 256}  // 25 per row, 6 rows of 30
  };
  for (const Case& c : cases) {
    std::vector<RasterGlyph> glyphs = Boxes(c.w, c.h);
    GlyphAtlas atlas;
    ASSERT_TRUE(PackGlyphs(glyphs.data(), GlyphSet().set(), &atlas));
    EXPECT_EQ(atlas.width, c.atlas_w) << c.w << "x" << c.h;
    EXPECT_EQ(atlas.height, c.atlas_h) << c.w << "x" << c.h;
    ASSERT_EQ(atlas.image->GetBpp(), 8);
    // Each glyph's pixels sit at its atlas position, in rows walked in code order.
    for (int code : {0, 1, 17, 127}) {
      const GlyphMetrics& m = atlas.glyphs[code];
      EXPECT_EQ(m.advance, c.w + 2);
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
          ASSERT_EQ(atlas.image->GetRow(m.atlas_y + y)[m.atlas_x + x], code);
    }
    const int per_row = c.atlas_w / c.w;
    EXPECT_EQ(atlas.glyphs[per_row].atlas_x, 0);
    EXPECT_EQ(atlas.glyphs[per_row].atlas_y, c.h);
  }
}

TEST(GlyphAtlas, BoldWidensByTallestBoxOverThirty) {
  std::vector<RasterGlyph> glyphs = Boxes(3, 2);
  GlyphMetrics metrics[kFontGlyphCount];
  GlyphSet has_bitmap;
  for (int c = 0; c < kFontGlyphCount; ++c) metrics[c] = glyphs[c].metrics;
  has_bitmap.set();
  // The tallest box has 45 rows: e = 44 / 30 + 1 = 2.
  metrics['T'].y1 = -45, metrics['T'].y2 = -1;
  EXPECT_EQ(BoldColumns(metrics, has_bitmap), 2);
  metrics[5].y1 = -200;  // glyphs without a bitmap do not count
  has_bitmap.reset(5);
  EXPECT_EQ(BoldColumns(metrics, has_bitmap), 2);
  // Column i sums source columns i - 2 .. i, limited to 255.
  glyphs['a'].pixels = {100, 200, 0, 10, 20, 30};
  WidenGlyph(&glyphs['a'], 2);
  EXPECT_EQ(glyphs['a'].metrics.x2, 3 + 2);
  const std::vector<uint8_t> expected = {100, 255, 255, 200, 0, 10, 30, 60, 50, 30};
  EXPECT_EQ(glyphs['a'].pixels, expected);
}

TEST(GlyphAtlas, HostFontMatchesFreeTypesOwnRendering) {
  std::unique_ptr<Font> font = LoadHostFont();
  ASSERT_TRUE(font) << HostFontPath();
  FontBitmap* bitmap = font->GetOutline()->GetBitmap(20, 0);
  EXPECT_EQ(bitmap->GetImage(), nullptr) << "measuring needs no pixels";
  std::string every_code;
  for (int c = 0; c < kFontGlyphCount; ++c) every_code += char(c);
  EXPECT_EQ(bitmap->Prepare(every_code, 0), every_code.size());
  // An independent rendering of 'g' at 25 pixels per em.
  FT_Library library;
  FT_Init_FreeType(&library);
  const std::string file = ReadFile(HostFontPath());
  FT_Face face;
  ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(file.data()),
                               FT_Long(file.size()), 0, &face),
            0);
  FT_Set_Char_Size(face, 0, 20 * 80, 0, 0);
  int ascent = 0, descent = 0;
  for (int c = 0; c < 128; ++c) {
    ASSERT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER), 0);
    const GlyphMetrics& m = bitmap->Glyph(c);
    const FT_GlyphSlot slot = face->glyph;
    ASSERT_EQ(m.x1, slot->bitmap_left) << c;
    ASSERT_EQ(m.y1, -slot->bitmap_top) << c;
    ASSERT_EQ(m.BoxWidth(), int(slot->bitmap.width)) << c;
    ASSERT_EQ(m.BoxHeight(), int(slot->bitmap.rows)) << c;
    ASSERT_EQ(m.advance, slot->advance.x / 64) << c;
    for (unsigned y = 0; y < slot->bitmap.rows; ++y)
      ASSERT_EQ(0, std::memcmp(bitmap->GetImage()->GetRow(m.atlas_y + y) + m.atlas_x,
                               slot->bitmap.buffer + y * slot->bitmap.pitch, slot->bitmap.width))
          << c;
    ascent = std::max(ascent, slot->bitmap_top);
    descent = std::max(descent, int(slot->bitmap.rows) - slot->bitmap_top - 1);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  EXPECT_EQ(bitmap->GetAscent(), ascent);
  EXPECT_EQ(bitmap->GetDescent(), descent);
  EXPECT_EQ(bitmap->GetUnderlineOffset(), descent / 3);
  // Known values of FreeSans Bold at size 20 (25 pixels per em).
  EXPECT_EQ(bitmap->GetAscent(), 20);
  EXPECT_EQ(bitmap->GetDescent(), 5);
  EXPECT_EQ(bitmap->GetAtlasWidth(), 256);
  EXPECT_EQ(bitmap->GetAtlasHeight(), 256);
  font->GetOutline()->ReleaseBitmap(20, 0);
}

TEST(GlyphAtlas, ItalicShearsToTheRightAndBoldWidens) {
  std::unique_ptr<Font> font = LoadHostFont();
  ASSERT_TRUE(font);
  FontOutline* outline = font->GetOutline();
  const FontBitmap* plain = outline->GetBitmap(30, 0);
  const FontBitmap* italic = outline->GetBitmap(30, kFontItalic);
  const FontBitmap* bold = outline->GetBitmap(30, kFontBold);
  // 'l' is a tall upright stroke: sheared, its box widens by about 0.3 of its height.
  const GlyphMetrics& l = plain->Glyph('l');
  const GlyphMetrics& li = italic->Glyph('l');
  EXPECT_NEAR(li.BoxWidth() - l.BoxWidth(), 0.3 * l.BoxHeight(), 2.0);
  int tallest = 0;
  for (int c = 0; c < 128; ++c)
    tallest = std::max(tallest, plain->Glyph(c).y2 - plain->Glyph(c).y1);
  const int e = tallest / 30 + 1;
  EXPECT_EQ(bold->Glyph('l').x2, l.x2 + e);
  EXPECT_EQ(bold->Glyph('l').advance, l.advance + e);
  for (int flags : {0, kFontItalic, kFontBold}) outline->ReleaseBitmap(30, flags);
}

}  // namespace
