// Text drawn on a real GL context: where the pixels land, the underline, the fog state, the
// shading of the shadow and gradient fonts, and the cheaper way of plain text on the pixel grid.
// The tiny font's 'A' is a pixel-aligned 12 x 18 box.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "Plon/image/image_files.h"
#include "Plon/render/Font.h"
#include "font_files.h"
#include "font_support.h"
#include "gl_window.h"

namespace {

std::unique_ptr<FontOutline> TinyOutline() {
  return FontOutline::Load(image_files::MemoryStream(font_files::TinyTrueType()));
}

struct Box {
  int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
  bool operator==(const Box& o) const {
    return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2;
  }
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
}

// The bounding box of the pixels whose red channel exceeds the threshold.
Box LitBox(const GlWindow& window, int threshold = 127) {
  Box box;
  const std::vector<std::string> rows = window.Lit(threshold);
  for (int y = 0; y < int(rows.size()); ++y)
    for (int x = 0; x < int(rows[y].size()); ++x)
      if (rows[y][x] == '#')
        box.x1 = std::min(box.x1, x), box.y1 = std::min(box.y1, y), box.x2 = std::max(box.x2, x),
        box.y2 = std::max(box.y2, y);
  return box;
}

int Red(const GlWindow& window, int x, int y) {
  return window.Read()[(size_t(y) * window.width() + x) * 4];
}

TEST(FontGl, TextLandsAtItsTopLeftCornerAndWidth) {
  std::unique_ptr<FontOutline> outline = TinyOutline();
  Font font(outline.get(), false);
  TextRenderer* r = font.GetRenderer(20, 0);
  // Twice: the second window has a new context, so the atlas and the lists are made again.
  for (int round = 0; round < 2; ++round) {
    GlWindow window(64, 32);
    ASSERT_TRUE(window.ok());
    r->Print(5, 3, "AA", Color::kRed);
    // Pen at 5 - 3; the second box starts one advance (18) later and is the last glyph.
    EXPECT_EQ(LitBox(window), (Box{5, 3, 5 + 18 + 11, 3 + 17})) << "round " << round;
    EXPECT_EQ(r->GetTextWidth("AA", true, false), 18 + 18 - 3);
    EXPECT_EQ(Red(window, 10, 10), 255);
    EXPECT_EQ(window.Read()[(10 * 64 + 10) * 4 + 1], 0) << "drawn in the colour given";
    EXPECT_EQ(Red(window, 17, 10), 0) << "the gap between the boxes";
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  }
  font.ReleaseRenderer(r);
}

// A plain font draws a whole text as one primitive: each glyph must land where printing it
// alone at its pen position puts it.
TEST(FontGl, TextIsItsGlyphsPrintedOneByOne) {
  std::unique_ptr<FontOutline> outline = TinyOutline();
  Font font(outline.get(), false);
  TextRenderer* r = font.GetRenderer(20, 0);
  GlWindow window(96, 32);
  ASSERT_TRUE(window.ok());
  r->Print(5, 3, "AAAA", Color::kRed);
  const std::vector<uint8_t> whole = window.Read();
  window.Clear();
  for (int i = 0; i < 4; ++i) r->Print(5 + 18 * i, 3, "A", Color::kRed);
  EXPECT_EQ(window.Read(), whole);
  EXPECT_EQ(LitBox(window), (Box{5, 3, 5 + 3 * 18 + 11, 3 + 17}));
  font.ReleaseRenderer(r);
}

TEST(FontGl, UnderlineRunsBelowTheBaselineOverTheTextWidth) {
  std::unique_ptr<FontOutline> outline = TinyOutline();
  Font font(outline.get(), false);
  TextRenderer* r = font.GetRenderer(20, kFontUnderline);
  const FontBitmap* bitmap = r->GetBitmap();
  GlWindow window(64, 32);
  ASSERT_TRUE(window.ok());
  r->Print(5, 3, "A A", Color::kWhite);
  const int baseline = 3 + bitmap->GetAscent(), pen = 5 - 3;
  const int top = baseline + bitmap->GetUnderlineOffset();
  const std::vector<std::string> rows = window.Lit();
  const int width = r->GetTextWidth("A A", true, true);
  for (int y = top; y < top + bitmap->GetUnderlineThickness(); ++y)
    EXPECT_EQ(rows[y].substr(pen, width), std::string(width, '#')) << "row " << y;
  EXPECT_EQ(rows[top - 1 - (bitmap->GetUnderlineOffset() > 0 ? 0 : 1)].substr(pen + 20, 10),
            std::string(10, '.'))
      << "the space between the boxes, above the underline";
  font.ReleaseRenderer(r);
}

TEST(FontGl, FogIsRestoredAfterPrint) {
  std::unique_ptr<FontOutline> outline = TinyOutline();
  Font font(outline.get(), false);
  TextRenderer* r = font.GetRenderer(20, 0);
  GlWindow window(64, 32);
  ASSERT_TRUE(window.ok());
  r->Print(0, 0, "A", Color::kWhite);
  EXPECT_FALSE(glIsEnabled(GL_FOG)) << "fog was off";

  const GLfloat color[4] = {0.25f, 0.5f, 0.75f, 1};
  glFogfv(GL_FOG_COLOR, color);
  glFogf(GL_FOG_START, 3);
  glFogf(GL_FOG_END, 40);
  glFogi(GL_FOG_MODE, GL_EXP2);
  glEnable(GL_FOG);
  r->Print(0, 0, "A", Color::kWhite);
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  GLfloat after[4], start = 0, end = 0;
  GLint mode = 0;
  glGetFloatv(GL_FOG_COLOR, after);
  glGetFloatv(GL_FOG_START, &start);
  glGetFloatv(GL_FOG_END, &end);
  glGetIntegerv(GL_FOG_MODE, &mode);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(after[i], color[i]);
  EXPECT_FLOAT_EQ(start, 3);
  EXPECT_FLOAT_EQ(end, 40);
  EXPECT_EQ(mode, GL_EXP2);
  font.ReleaseRenderer(r);
}

TEST(FontGl, ShadowIsDrawnDarkerBehindTheGlyph) {
  std::unique_ptr<FontOutline> outline = TinyOutline();
  ShadowFont font(outline.get(), false, 0.1f, 0.1f, 0.5f);
  TextRenderer* r = font.GetRenderer(20, 0);
  GlWindow window(64, 32);
  ASSERT_TRUE(window.ok());
  r->Print(5, 3, "A", Color::kWhite);
  const int offset = ShadowFont::ShadowOffset(18, 0.1f);  // int(1.8 + 1) = 2
  ASSERT_EQ(offset, 2);
  // The glyph at full brightness; right of and below it, only the shadow at half.
  EXPECT_EQ(Red(window, 10, 10), 255);
  EXPECT_NEAR(Red(window, 5 + 12, 3 + 10), 128, 3);
  EXPECT_NEAR(Red(window, 10, 3 + 18), 128, 3);
  EXPECT_EQ(Red(window, 5 + 12 + offset, 10), 0);
  EXPECT_EQ(r->GetTextWidth("A", true, true), 18 - 3) << "the advance still covers the shadow";
  font.ReleaseRenderer(r);
}

TEST(FontGl, GradientDarkensFromTopToBottom) {
  std::unique_ptr<FontOutline> outline = TinyOutline();
  GradientFont font(outline.get(), false, 1.0f, 0.0f);
  TextRenderer* r = font.GetRenderer(20, 0);
  const FontBitmap* bitmap = r->GetBitmap();
  GlWindow window(64, 32);
  ASSERT_TRUE(window.ok());
  r->Print(5, 3, "A", Color::kWhite);
  // Brightness 1 at the top of the ascent, 0 at the bottom of the descent, linear in between.
  const int ascent = bitmap->GetAscent(), descent = bitmap->GetDescent();
  const int top = Red(window, 10, 3), bottom = Red(window, 10, 3 + 17);
  EXPECT_GT(top, 240);
  const float at_last_row = 1.0f - float(ascent - 0.5f) / float(ascent + descent);
  EXPECT_NEAR(bottom, 255 * at_last_row, 20);
  EXPECT_LT(bottom, top - 100);
  font.ReleaseRenderer(r);
}

// Plain text on the pixel grid skips filtering and fog and drops its clear pixels; it must draw
// exactly what the filtered way draws. A texture matrix that scales r only (which a 2D texture
// never reads) turns the grid test off and changes nothing else, so both ways draw the same
// texts, antialiased, in several colours over a coloured background and under the script's fog,
// in windows of even and odd sizes (the projection's 2 / size is not exact in a float).
TEST(FontGl, TextOnThePixelGridDrawsWhatFilteredTextDraws) {
  std::unique_ptr<Font> font = LoadHostFont();
  ASSERT_TRUE(font);
  TextRenderer* small = font->GetRenderer(13, 0);
  TextRenderer* large = font->GetRenderer(29, kFontUnderline);
  for (const auto& [width, height] : {std::pair{320, 200}, std::pair{333, 211}}) {
    GlWindow window(width, height);
    ASSERT_TRUE(window.ok());
    const auto draw = [&](bool filtered) {
      glClearColor(0.2f, 0.4f, 0.1f, 0.5f);
      glClear(GL_COLOR_BUFFER_BIT);
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      if (filtered) glScalef(1, 1, 2);
      glMatrixMode(GL_MODELVIEW);
      for (int i = 0; i < 24; ++i) {
        if (i == 12) {
          // The script's fog, which would half fog what lies at z = 0: Print replaces it.
          const GLfloat fog_color[4] = {0.25f, 0.5f, 0.75f, 1};
          glFogfv(GL_FOG_COLOR, fog_color);
          glFogi(GL_FOG_MODE, GL_LINEAR);
          glFogf(GL_FOG_START, -10);
          glFogf(GL_FOG_END, 10);
          glEnable(GL_FOG);
        }
        const Color color(0.3f + 0.03f * i, 1 - 0.04f * i, 0.5f, i % 3 == 0 ? 1.0f : 0.6f);
        (i % 2 ? large : small)->Print(7 * i - 20, 9 * i - 5, "Tol Vane {jig} 0123 @#%", color);
      }
      glDisable(GL_FOG);
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      return window.Read();
    };
    const std::vector<uint8_t> on_grid = draw(false), filtered = draw(true);
    EXPECT_TRUE(on_grid == filtered) << width << " x " << height;
    // And again on the grid after the filtered way: the atlas's filter follows the way.
    EXPECT_TRUE(draw(false) == filtered) << width << " x " << height;
  }
  font->ReleaseRenderer(small);
  font->ReleaseRenderer(large);
}

// Both ways leave the same state behind: texturing, fog and the alpha test as they were, the
// fog settings Print's shading uses when fog was off, the script's alpha function back.
TEST(FontGl, TextOnThePixelGridLeavesTheStateTheFilteredWayLeaves) {
  std::unique_ptr<Font> font = LoadHostFont();
  ASSERT_TRUE(font);
  TextRenderer* r = font->GetRenderer(13, 0);
  GlWindow window(64, 32);
  ASSERT_TRUE(window.ok());
  struct State {
    GLfloat fog_color[4], fog_start, fog_end, alpha_reference;
    GLint fog_mode, alpha_function;
    bool texture, fog, alpha_test;
    bool operator==(const State& o) const {
      return std::equal(fog_color, fog_color + 4, o.fog_color) && fog_start == o.fog_start &&
             fog_end == o.fog_end && alpha_reference == o.alpha_reference &&
             fog_mode == o.fog_mode && alpha_function == o.alpha_function &&
             texture == o.texture && fog == o.fog && alpha_test == o.alpha_test;
    }
  };
  const auto print_and_read = [&](bool filtered) {
    const GLfloat fog_color[4] = {0.25f, 0.5f, 0.75f, 1};
    glFogfv(GL_FOG_COLOR, fog_color);
    glFogi(GL_FOG_MODE, GL_EXP);
    glAlphaFunc(GL_LEQUAL, 0.75f);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    if (filtered) glScalef(1, 1, 2);
    r->Print(3, 3, "Ag", Color::kWhite);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    State s;
    glGetFloatv(GL_FOG_COLOR, s.fog_color);
    glGetFloatv(GL_FOG_START, &s.fog_start);
    glGetFloatv(GL_FOG_END, &s.fog_end);
    glGetFloatv(GL_ALPHA_TEST_REF, &s.alpha_reference);
    glGetIntegerv(GL_FOG_MODE, &s.fog_mode);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.alpha_function);
    s.texture = glIsEnabled(GL_TEXTURE_2D);
    s.fog = glIsEnabled(GL_FOG);
    s.alpha_test = glIsEnabled(GL_ALPHA_TEST);
    return s;
  };
  const State on_grid = print_and_read(false), filtered = print_and_read(true);
  EXPECT_TRUE(on_grid == filtered);
  EXPECT_EQ(on_grid.fog_mode, GL_LINEAR) << "fog was off: Print's own settings stay";
  EXPECT_EQ(on_grid.alpha_function, GL_LEQUAL);
  EXPECT_FLOAT_EQ(on_grid.alpha_reference, 0.75f);
  EXPECT_FALSE(on_grid.texture || on_grid.fog || on_grid.alpha_test);
  font->ReleaseRenderer(r);
}

// Off the grid (a frame scaled by a script) the glyphs are still filtered: scaled by 1.5 they
// show values between their texels that nearest sampling would never give.
TEST(FontGl, ScaledTextIsFilteredOffThePixelGrid) {
  std::unique_ptr<Font> font = LoadHostFont();
  ASSERT_TRUE(font);
  TextRenderer* r = font->GetRenderer(13, 0);
  GlWindow window(160, 64);
  ASSERT_TRUE(window.ok());
  const auto reds = [&](float scale) {
    window.Clear();
    glPushMatrix();
    glScalef(scale, scale, 1);
    r->Print(2, 2, "Tol Vane", Color::kWhite);
    glPopMatrix();
    std::set<int> values;
    const std::vector<uint8_t> pixels = window.Read();
    for (size_t i = 0; i < pixels.size(); i += 4) values.insert(pixels[i]);
    return values;
  };
  const std::set<int> unscaled = reds(1), scaled = reds(1.5f);
  EXPECT_FALSE(std::includes(unscaled.begin(), unscaled.end(), scaled.begin(), scaled.end()));
  font->ReleaseRenderer(r);
}

}  // namespace
