// Fonts without a GL context: loading, shared renderers and bitmaps, widths, the variants'
// metrics and the assertions that guard the sharing.
#include "Plon/render/Font.h"

#include <gtest/gtest.h>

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
  // The square is solid inside its box.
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
  EXPECT_FATAL(GradientFont(nullptr, false, 1, std::vector<float>{0.1f}, std::vector<float>(), 0),
               "mid_pos.size\\(\\) == mid_brightness.size\\(\\)");
  EXPECT_FATAL(
      GradientFont(nullptr, false, 1, std::vector<float>{0.5f, 0.2f}, std::vector<float>{0, 0}, 0),
      "positions_");
  EXPECT_FATAL(GradientFont(nullptr, false, 1, 1.0f, 0.5f, 0), "positions_");
}

}  // namespace
