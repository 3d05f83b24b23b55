// Fonts without a GL context: loading, shared renderers and bitmaps, widths, the variants'
// metrics and the assertions that guard the sharing.
#include "Plon/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstring>

#include "Plon/image/image_files.h"
#include "font_files.h"
#include "font_support.h"
#include "support/fatal.h"
#include "support/process.h"

namespace {

TEST(FontLoad, BadFilesGiveNull) {
  EXPECT_FALSE(Font::Load(InputStream("/nonexistent/font.otf")));
  EXPECT_FALSE(Font::Load(image_files::MemoryStream({})));
  EXPECT_FALSE(Font::Load(image_files::MemoryStream({'O', 'T', 'T', 'O', 0, 1, 2, 3, 4, 5})));
  // A truncated copy of a real font.
  const std::string file = ReadFile(HostFontPath());
  ASSERT_GT(file.size(), 1000u);
  EXPECT_FALSE(
      Font::Load(image_files::MemoryStream(image_files::Bytes(file.begin(), file.begin() + 200))));
  EXPECT_TRUE(Font::Load(image_files::MemoryStream(image_files::Bytes(file.begin(), file.end()))));
}

// The tiny font at size 20 (25 pixels per em): 'A' a 12 x 18 pixel square 3 pixels right of
// the pen, 'B' a triangle reaching 200 units below the baseline, 720 units (18 pixels) of advance.
TEST(FontLoad, TinyTrueTypeFontHasItsDesignedMetrics) {
  const font_files::Bytes file = font_files::TinyTrueType();
  std::unique_ptr<Font> font = Font::Load(image_files::MemoryStream(file));
  ASSERT_TRUE(font);
  TextRenderer* r = font->GetRenderer(20, 0);
  const FontBitmap* bitmap = r->GetBitmap();
  const GlyphMetrics& a = bitmap->Glyph('A');
  EXPECT_EQ(a.x1, 3);
  EXPECT_EQ(a.BoxWidth(), 12);
  EXPECT_EQ(a.y1, -18);
  EXPECT_EQ(a.y2, -1);
  EXPECT_EQ(a.advance, 18);
  EXPECT_EQ(bitmap->Glyph('B').y2, 4);
  EXPECT_EQ(bitmap->GetAscent(), 18);
  EXPECT_EQ(bitmap->GetDescent(), 4);
  // The square is solid inside its box, once printing needs it.
  EXPECT_EQ(r->GetBitmap()->Prepare("A", 0), 1u);
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 12; ++x)
      ASSERT_EQ(bitmap->GetImage()->GetRow(a.atlas_y + y)[a.atlas_x + x], 255);
  font->ReleaseRenderer(r);

  // The font fuzz target's seed corpus (TOLVANE_WRITE_SEEDS=1 rewrites it).
  const std::string seed = std::string(TOLVANE_SOURCE_DIR) + "/fuzz/corpus/font_fuzz/tiny.ttf";
  if (std::getenv("TOLVANE_WRITE_SEEDS")) WriteFile(seed, std::string(file.begin(), file.end()));
  EXPECT_EQ(ReadFile(seed), std::string(file.begin(), file.end()));
}

TEST(FontSharing, RenderersAndBitmapsAreCountedAndReleased) {
  std::unique_ptr<Font> font = LoadHostFont();
  ASSERT_TRUE(font);
  FontOutline* outline = font->GetOutline();
  TextRenderer* a = font->GetRenderer(16, 0);
  TextRenderer* b = font->GetRenderer(16, 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->ref_count_, 2);
  TextRenderer* underlined = font->GetRenderer(16, kFontUnderline);
  EXPECT_NE(underlined, a);
  EXPECT_EQ(underlined->GetBitmap(), a->GetBitmap()) << "underline is drawing only";
  EXPECT_EQ(a->GetBitmap()->ref_count_, 2);
  EXPECT_EQ(outline->GetBitmapCount(), 1u);
  TextRenderer* bold = font->GetRenderer(16, kFontBold);
  EXPECT_NE(bold->GetBitmap(), a->GetBitmap());
  EXPECT_EQ(outline->GetBitmapCount(), 2u);

  font->ReleaseRenderer(a);
  EXPECT_EQ(font->GetRendererCount(), 3u) << "one reference left";
  font->ReleaseRenderer(b);
  EXPECT_EQ(font->GetRendererCount(), 2u);
  EXPECT_EQ(outline->GetBitmapCount(), 2u) << "the underlined renderer holds the bitmap";
  font->ReleaseRenderer(underlined);
  font->ReleaseRenderer(bold);
  EXPECT_EQ(font->GetRendererCount(), 0u);
  EXPECT_EQ(outline->GetBitmapCount(), 0u);
}

// A bitmap nobody holds stays idle, so that its size met again costs nothing, but idle ones
// are never more than kMaxIdleBitmaps.
TEST(FontSharing, ReleasedBitmapsStayIdleForReuseWithinABound) {
  std::unique_ptr<FontOutline> outline = FontOutline::Load(InputStream(HostFontPath()));
  ASSERT_TRUE(outline);
  FontBitmap* first = outline->GetBitmap(10, 0);
  outline->ReleaseBitmap(10, 0);
  EXPECT_EQ(outline->GetBitmapCount(), 0u);
  EXPECT_EQ(outline->GetBitmap(10, 0), first) << "the idle bitmap, not a new one";
  EXPECT_EQ(first->ref_count_, 1);
  outline->ReleaseBitmap(10, 0);
  for (int size = 11; size < 11 + FontOutline::kMaxIdleBitmaps; ++size) {
    outline->GetBitmap(size, 0);
    outline->ReleaseBitmap(size, 0);
  }
  EXPECT_EQ(outline->GetIdleBitmapCount(), FontOutline::kMaxIdleBitmaps);
  outline->GetBitmap(11, 0);  // used again: now the size 12 one is the oldest idle bitmap
  outline->ReleaseBitmap(11, 0);
  outline->GetBitmap(1000, 0);
  outline->ReleaseBitmap(1000, 0);
  EXPECT_EQ(outline->GetIdleBitmapCount(), FontOutline::kMaxIdleBitmaps);
  EXPECT_TRUE(outline->HasBitmap(11, 0));
  EXPECT_FALSE(outline->HasBitmap(10, 0)) << "the oldest went";
}

// Measuring needs no pixels; printing rasterises the glyphs of the text printed, exactly as
// FreeType renders them, and keeps those of earlier texts while they fit.
TEST(FontBitmaps, OnlyPrintedGlyphsAreRasterised) {
  std::unique_ptr<Font> font = LoadHostFont();
  TextRenderer* r = font->GetRenderer(40, 0);
  FontBitmap* bitmap = r->GetBitmap();
  EXPECT_GT(r->GetTextWidth("Hello", true, true), 0);
  EXPECT_EQ(bitmap->GetImage(), nullptr);
  EXPECT_EQ(bitmap->Prepare("Hello", 0), 5u);
  const int version = bitmap->GetAtlasVersion();
  EXPECT_EQ(bitmap->Prepare("oleH", 0), 4u);
  EXPECT_EQ(bitmap->GetAtlasVersion(), version) << "nothing new to rasterise";
  EXPECT_EQ(bitmap->Prepare("World", 0), 5u);
  EXPECT_NE(bitmap->GetAtlasVersion(), version);
  EXPECT_LE(bitmap->GetAtlasBytes(), size_t(128 * 128)) << "a few glyphs take a small atlas";

  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, HostFontPath().c_str(), 0, &face), 0);
  FT_Set_Char_Size(face, 0, 40 * 80, 0, 0);
  for (char c : std::string("HeloWrd")) {
    ASSERT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER), 0);
    const FT_Bitmap& expected = face->glyph->bitmap;
    const GlyphMetrics& m = bitmap->Glyph(c);
    ASSERT_EQ(m.BoxWidth(), int(expected.width)) << c;
    ASSERT_EQ(m.BoxHeight(), int(expected.rows)) << c;
    for (unsigned y = 0; y < expected.rows; ++y)
      ASSERT_EQ(0, std::memcmp(bitmap->GetImage()->GetRow(m.atlas_y + y) + m.atlas_x,
                               expected.buffer + y * expected.pitch, expected.width))
          << c;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  font->ReleaseRenderer(r);
}

// At sizes where a text's glyphs do not fit one atlas together, the text is prepared in parts,
// each of whose glyphs fit; and the atlases of all sizes stay within the outline's budget, the
// least recently used giving theirs up first.
TEST(FontBitmaps, HugeTextsComeInPartsAndAtlasesStayWithinTheBudget) {
  std::unique_ptr<Font> font = LoadHostFont();
  const std::string text = "ABCDEFGHIJKLMNOP";
  std::vector<TextRenderer*> renderers;
  for (int size = 1400; size < 1405; ++size) {
    renderers.push_back(font->GetRenderer(size, 0));
    FontBitmap* bitmap = renderers.back()->GetBitmap();
    std::vector<size_t> ends;
    for (size_t start = 0; start < text.size(); start = ends.back())
      ends.push_back(bitmap->Prepare(text, start));
    EXPECT_GT(ends.size(), 1u) << size;
    EXPECT_LE(bitmap->GetAtlasWidth(), kMaxAtlasSide);
  }
  size_t total = 0;
  for (TextRenderer* r : renderers) total += r->GetBitmap()->GetAtlasBytes();
  EXPECT_LE(total, FontOutline::kAtlasBudgetBytes);
  EXPECT_EQ(renderers.front()->GetBitmap()->GetImage(), nullptr)
      << "the first one used gave its atlas up";
  EXPECT_NE(renderers.back()->GetBitmap()->GetImage(), nullptr);
  for (TextRenderer* r : renderers) font->ReleaseRenderer(r);
}

TEST(FontWidths, CharAndTextWidthsUseAdvanceAndBox) {
  std::unique_ptr<Font> font = LoadHostFont();
  TextRenderer* r = font->GetRenderer(24, 0);
  const FontBitmap* bitmap = r->GetBitmap();
  EXPECT_EQ(r->GetTextWidth("", true, true), 0);
  for (unsigned char c : {'A', 'j', 'f', 'W', '.'}) {
    const GlyphMetrics& g = bitmap->Glyph(c);
    EXPECT_EQ(r->GetTextWidth(std::string(1, char(c)), true, true),
              std::max(g.advance, g.x2 + 1) - g.x1)
        << c;
    EXPECT_EQ(r->GetCharWidth(c, false, false), g.advance);
  }
  const std::string text = "jaW";
  EXPECT_EQ(r->GetTextWidth(text, false, false),
            bitmap->Glyph('j').advance + bitmap->Glyph('a').advance + bitmap->Glyph('W').advance);
  EXPECT_EQ(r->GetTextWidth(text, true, false),
            r->GetTextWidth(text, false, false) - bitmap->Glyph('j').x1);
  // Bytes without a glyph are skipped.
  EXPECT_EQ(r->GetTextWidth("j\xE9" "aW\xFF", true, true), r->GetTextWidth(text, true, true));
  EXPECT_EQ(r->GetAscent(), bitmap->GetAscent());
  font->ReleaseRenderer(r);
}

TEST(FontVariants, ShadowWidensTheBoxByItsOffset) {
  std::unique_ptr<Font> plain = LoadHostFont();
  ShadowFont shadow(plain->GetOutline(), false, 0.1f, -0.05f, 0.3f);
  TextRenderer* p = plain->GetRenderer(20, 0);
  TextRenderer* s = shadow.GetRenderer(20, 0);
  const FontBitmap* bitmap = s->GetBitmap();
  EXPECT_EQ(bitmap, p->GetBitmap()) << "one outline, one bitmap";
  const int ascent = bitmap->GetAscent();
  const int dx = int(ascent * 0.1f + 1), dy = int(ascent * -0.05f - 1);
  EXPECT_EQ(ShadowFont::ShadowOffset(ascent, 0.1f), dx);
  EXPECT_EQ(ShadowFont::ShadowOffset(ascent, 0), 1);
  EXPECT_EQ(ShadowFont::ShadowOffset(ascent, -0.05f), dy);
  EXPECT_EQ(shadow.GetX2(bitmap, 'A'), plain->GetX2(bitmap, 'A') + dx);
  EXPECT_EQ(shadow.GetX1(bitmap, 'A'), plain->GetX1(bitmap, 'A'));
  EXPECT_EQ(shadow.GetAscent(bitmap), ascent - dy);
  EXPECT_EQ(shadow.GetDescent(bitmap), bitmap->GetDescent());
  shadow.ReleaseRenderer(s);
  plain->ReleaseRenderer(p);
}

TEST(FontVariants, GradientRowsInterpolateBetweenStops) {
  std::unique_ptr<Font> plain = LoadHostFont();
  GradientFont gradient(plain->GetOutline(), false, 1.0f, {-0.5f, 0.5f}, {0.2f, 0.6f}, 0.0f);
  TextRenderer* r = gradient.GetRenderer(40, 0);
  const FontBitmap* bitmap = r->GetBitmap();
  const int a = bitmap->GetAscent(), d = bitmap->GetDescent();
  const int stop_top = int(-0.5f * a), stop_bottom = int(0.5f * d);
  // From the top of the ascent to the bottom of the descent: every stop row is inside.
  auto rows = gradient.GradientRows(bitmap, -a, d);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], std::make_pair(-a, 1.0f));
  EXPECT_EQ(rows[1], std::make_pair(stop_top, 0.2f));
  EXPECT_EQ(rows[2], std::make_pair(stop_bottom, 0.6f));
  EXPECT_EQ(rows[3], std::make_pair(d, 0.0f));
  // A range between the two middle stops holds no stop: its ends are interpolated.
  rows = gradient.GradientRows(bitmap, stop_top + 1, stop_top + 2);
  ASSERT_EQ(rows.size(), 2u);
  const float per_row = (0.6f - 0.2f) / float(stop_bottom - stop_top);
  EXPECT_FLOAT_EQ(rows[0].second, 0.2f + per_row);
  EXPECT_FLOAT_EQ(rows[1].second, 0.2f + 2 * per_row);
  gradient.ReleaseRenderer(r);
}

TEST(FontDeathTest, SharingMistakesAreAssertions) {
  EXPECT_FATAL(
      {
        std::unique_ptr<Font> font = LoadHostFont();
        font->GetRenderer(12, 0);
      },
      "rend_map->size\\(\\) == 0");
  EXPECT_FATAL(
      {
        std::unique_ptr<FontOutline> outline = FontOutline::Load(InputStream(HostFontPath()));
        outline->GetBitmap(12, 0);
      },
      "bm_map->size\\(\\) == 0");
  EXPECT_FATAL(
      {
        std::unique_ptr<Font> font = LoadHostFont();
        Font other(font->GetOutline(), false);
        other.ReleaseRenderer(font->GetRenderer(12, 0));
      },
      "rend_map->count\\(key\\) > 0");
  EXPECT_FATAL(
      {
        std::unique_ptr<Font> font = LoadHostFont();
        font->GetOutline()->ReleaseBitmap(12, 0);
      },
      "bm_map->count\\(key\\) > 0");
  EXPECT_FATAL(
      {
        std::unique_ptr<Font> font = LoadHostFont();
        font->GetOutline()->GetBitmap(12, 0);
        font->GetOutline()->ReleaseBitmap(12, 0);  // now idle, held by nobody
        font->GetOutline()->ReleaseBitmap(12, 0);
      },
      "bitmap->ref_count_ > 0");
  EXPECT_FATAL(GradientFont(nullptr, false, 1, std::vector<float>{0.1f}, std::vector<float>(), 0),
               "mid_pos.size\\(\\) == mid_brightness.size\\(\\)");
  EXPECT_FATAL(
      GradientFont(nullptr, false, 1, std::vector<float>{0.5f, 0.2f}, std::vector<float>{0, 0}, 0),
      "positions_");
  EXPECT_FATAL(GradientFont(nullptr, false, 1, 1.0f, 0.5f, 0), "positions_");
}

}  // namespace
