// Plon/render/FontVariants: ShadowFont and GradientFont. Both shade with depth: Print draws with
// black linear fog from depth 0 to 1, so a vertex at depth z is darkened by 1 - z.
#include <GL/glew.h>

#include <algorithm>

#include "Plon/foundation/Base.h"
#include "Plon/render/Font.h"

// ---------------------------------------------------------------------------------------------
// ShadowFont

ShadowFont::ShadowFont(FontOutline* outline, bool owns_outline, float shadow_x, float shadow_y,
                       float shadow_brightness)
    : Font(outline, owns_outline),
      shadow_x_(shadow_x),
      shadow_y_(shadow_y),
      shadow_brightness_(shadow_brightness) {}

// Rounds away from zero and adds one pixel, so a shadow never lands on the glyph itself. With
// ascent 20, factor 0.1 gives v = 2 and an offset of 3, and factor -0.1 gives -3. A factor of 0
// still gives 1.
int ShadowFont::ShadowOffset(int ascent, float factor) {
  const float v = ascent * factor;
  return v >= 0 ? int(v + 1) : int(v - 1);
}

// Widens the box to the left only when the shadow falls to the left, so the measured box covers
// both glyph and shadow. For example, dx = -3 lowers x1 by 3.
int ShadowFont::GetX1(const FontBitmap* bitmap, unsigned char ch) const {
  const int dx = ShadowOffset(bitmap->GetAscent(), shadow_x_);
  return Font::GetX1(bitmap, ch) + (dx < 0 ? dx : 0);
}

// The mirror case: only a shadow to the right adds its offset to the right edge.
int ShadowFont::GetX2(const FontBitmap* bitmap, unsigned char ch) const {
  const int dx = ShadowOffset(bitmap->GetAscent(), shadow_x_);
  return Font::GetX2(bitmap, ch) + (dx > 0 ? dx : 0);
}

// A shadow above the glyph (dy < 0) raises the ascent by |dy|. The offset is taken from the
// bitmap's own ascent, as on every axis here.
int ShadowFont::GetAscent(const FontBitmap* bitmap) const {
  const int dy = ShadowOffset(bitmap->GetAscent(), shadow_y_);
  return Font::GetAscent(bitmap) + (dy < 0 ? -dy : 0);
}

// A shadow below the glyph lengthens the descent by dy.
int ShadowFont::GetDescent(const FontBitmap* bitmap) const {
  const int dy = ShadowOffset(bitmap->GetAscent(), shadow_y_);
  return Font::GetDescent(bitmap) + (dy > 0 ? dy : 0);
}

// The shadow is drawn first, at depth 1 - shadow_brightness_, so the fog leaves it at
// shadow_brightness_ of the colour. The glyph is drawn after it at depth 0, undarkened.
void ShadowFont::RenderChar(const FontBitmap* bitmap, const Texture*, unsigned char ch) const {
  const int dx = ShadowOffset(bitmap->GetAscent(), shadow_x_),
            dy = ShadowOffset(bitmap->GetAscent(), shadow_y_);
  DrawGlyphQuad(bitmap, ch, dx, dy, 1 - shadow_brightness_);
  DrawGlyphQuad(bitmap, ch, 0, 0, 0);
}

void ShadowFont::RenderUnderline(const FontBitmap* bitmap, int x, int y, int width) const {
  const int dx = ShadowOffset(bitmap->GetAscent(), shadow_x_),
            dy = ShadowOffset(bitmap->GetAscent(), shadow_y_);
  // The push and pop keep the offset and the added depth of 1 - shadow_brightness_ on the shadow's
  // underline only; the second call draws the plain underline at the pen.
  glPushMatrix();
  glTranslatef(float(dx), float(dy), 1 - shadow_brightness_);
  Font::RenderUnderline(bitmap, x, y, width);
  glPopMatrix();
  Font::RenderUnderline(bitmap, x, y, width);
}

// ---------------------------------------------------------------------------------------------
// GradientFont

GradientFont::GradientFont(FontOutline* outline, bool owns_outline, float top_brightness,
                           float bottom_brightness)
    : GradientFont(outline, owns_outline, top_brightness, std::vector<float>(),
                   std::vector<float>(), bottom_brightness) {}

// One middle stop, given as one-element vectors to the general constructor.
GradientFont::GradientFont(FontOutline* outline, bool owns_outline, float top_brightness,
                           float mid_pos, float mid_brightness, float bottom_brightness)
    : GradientFont(outline, owns_outline, top_brightness, std::vector<float>{mid_pos},
                   std::vector<float>{mid_brightness}, bottom_brightness) {}

// Builds the stops as -1, then the middle stops, then 1. The assertion requires strictly rising
// positions, so middle positions must lie inside (-1, 1) in ascending order. For example, (top 1,
// mid 0 at 0.5, bottom 0.2) gives positions {-1, 0, 1} and brightnesses {1, 0.5, 0.2}.
GradientFont::GradientFont(FontOutline* outline, bool owns_outline, float top_brightness,
                           const std::vector<float>& mid_pos,
                           const std::vector<float>& mid_brightness, float bottom_brightness)
    : Font(outline, owns_outline) {
  ASSERT(mid_pos.size() == mid_brightness.size());
  positions_.push_back(-1);
  brightnesses_.push_back(top_brightness);
  for (size_t i = 0; i < mid_pos.size(); ++i) {
    positions_.push_back(mid_pos[i]);
    brightnesses_.push_back(mid_brightness[i]);
  }
  positions_.push_back(1);
  brightnesses_.push_back(bottom_brightness);
  for (size_t i = 0; i + 1 < positions_.size(); ++i) ASSERT(positions_[i] < positions_[i + 1]);
}

// Turns each stop into a row relative to the baseline: negative positions are scaled by the
// ascent, the others by the descent, and int() truncates toward zero. With ascent 10 and descent
// 4, stops {-1, 0, 1} become rows {-10, 0, 4}.
std::vector<std::pair<int, float>> GradientFont::GradientRows(const FontBitmap* bitmap, int y_top,
                                                              int y_bottom) const {
  std::vector<int> stop_rows;
  for (float p : positions_)
    stop_rows.push_back(int(p * (p < 0 ? bitmap->GetAscent() : bitmap->GetDescent())));
  // Brightness is the top value above the first stop, the bottom value below the last, and
  // interpolated linearly in between. Row -5 between rows -10 (1) and 0 (0.5) gets 1 - 0.5 * 5 /
  // 10 = 0.75. Stops that truncate to the same row give the later stop's brightness.
  auto brightness_at = [&](int row) {
    if (row <= stop_rows.front()) return brightnesses_.front();
    for (size_t i = 0; i + 1 < stop_rows.size(); ++i) {
      if (row > stop_rows[i + 1]) continue;
      const int span = stop_rows[i + 1] - stop_rows[i];
      if (span == 0) return brightnesses_[i + 1];
      return brightnesses_[i] +
             (brightnesses_[i + 1] - brightnesses_[i]) * float(row - stop_rows[i]) / span;
    }
    return brightnesses_.back();
  };
  // The result is y_top, then each stop row strictly between the ends, then y_bottom. For a box
  // from -7 to 3 this gives (-7, 0.85), (0, 0.5), (3, 0.275).
  std::vector<std::pair<int, float>> rows = {{y_top, brightness_at(y_top)}};
  for (size_t i = 0; i < stop_rows.size(); ++i)
    if (stop_rows[i] > y_top && stop_rows[i] < y_bottom)
      rows.push_back({stop_rows[i], brightnesses_[i]});
  rows.push_back({y_bottom, brightness_at(y_bottom)});
  return rows;
}

// An empty box draws nothing. Each pair of strip vertices spans the glyph's width at one gradient
// row, and z = 1 - brightness lets the fog shade that row. The first vertex sits at its row's top
// edge, the others one row lower. A one-row glyph uses v1 throughout.
void GradientFont::RenderChar(const FontBitmap* bitmap, const Texture*, unsigned char ch) const {
  const GlyphMetrics& g = bitmap->Glyph(ch);
  if (g.y2 < g.y1 || g.x2 < g.x1) return;
  float u1, v1, u2, v2;
  bitmap->GetTexCoords(ch, &u1, &v1, &u2, &v2);
  const std::vector<std::pair<int, float>> rows = GradientRows(bitmap, g.y1, g.y2);
  glBegin(GL_QUAD_STRIP);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = rows[i].first;
    const float y = float(i == 0 ? row : row + 1);
    const float v = g.y2 == g.y1 ? v1 : v1 + (v2 - v1) * float(row - g.y1) / float(g.y2 - g.y1);
    const float z = 1 - rows[i].second;
    glTexCoord2f(u1, v), glVertex3f(float(g.x1), y, z);
    glTexCoord2f(u2, v), glVertex3f(float(g.x2 + 1), y, z);
  }
  glEnd();
}

// The rows are passed relative to the baseline (top - y equals the underline offset), so the
// gradient matches the glyphs' gradient; adding y places them on screen.
void GradientFont::RenderUnderline(const FontBitmap* bitmap, int x, int y, int width) const {
  const int top = y + bitmap->GetUnderlineOffset();
  const std::vector<std::pair<int, float>> rows =
      GradientRows(bitmap, top - y, top - y + bitmap->GetUnderlineThickness() - 1);
  glBegin(GL_QUAD_STRIP);
  for (size_t i = 0; i < rows.size(); ++i) {
    const float row_y = float(y + rows[i].first + (i == 0 ? 0 : 1));
    const float z = 1 - rows[i].second;
    glVertex3f(float(x), row_y, z);
    glVertex3f(float(x + width), row_y, z);
  }
  glEnd();
}
