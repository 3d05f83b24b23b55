// Plon/render/FontAtlas: glyph metrics from outlines, rasterising with FreeType, bold widening and
// atlas packing.
#include "Plon/render/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstring>

#include "Plon/foundation/Base.h"

namespace {

// A glyph box this many ems beyond the em square is a damaged or hostile font, not a glyph:
// rendering it could ask for a bitmap of gigabytes.
constexpr int kMaxGlyphEms = 4;

int MaxGlyphExtent(int size) {
  return std::min(kMaxGlyphEms * std::max(1, size * 5 / 4) + 16, kMaxAtlasSide);
}

void SizeFace(FT_Face face, int size) { FT_Set_Char_Size(face, 0, size * 80, 0, 0); }

// The box and advance of the bitmap that rendering the loaded glyph gives, without rendering it:
// FreeType's anti-aliased renderer covers the outline's control box rounded out to whole pixels.
// False when the glyph would not render or is absurdly large.
bool BoxOfLoadedGlyph(FT_GlyphSlot slot, int max_extent, GlyphMetrics* m) {
  long left, top, width, rows;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    left = box.xMin >> 6;
    top = (box.yMax + 63) >> 6;
    width = ((box.xMax + 63) >> 6) - left;
    rows = top - (box.yMin >> 6);
  } else if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0 && bitmap.width > 0)
      return false;
    left = slot->bitmap_left, top = slot->bitmap_top, width = bitmap.width, rows = bitmap.rows;
  } else {
    return false;
  }
  if (width > max_extent || rows > max_extent) return false;
  m->x1 = int(left);
  m->y1 = int(-top);
  m->x2 = int(left + width - 1);
  m->y2 = int(rows - top - 1);
  m->advance = int(slot->advance.x / 64);
  return true;
}

// Shears the loaded glyph's outline for italic, about 0.3 to the right.
void Shear(FT_GlyphSlot slot) {
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
  FT_Matrix shear = {0x10000, 19660, 0, 0x10000};  // xx, xy, yx, yy
  FT_Outline_Transform(&slot->outline, &shear);
}

}  // namespace

int BoldColumns(const GlyphMetrics metrics[kFontGlyphCount], const GlyphSet& has_bitmap) {
  int e = 0;
  for (int c = 0; c < kFontGlyphCount; ++c)
    if (has_bitmap[c]) e = std::max(e, (metrics[c].y2 - metrics[c].y1) / 30 + 1);
  return e;
}

SizeMeasure MeasureSize(FT_FaceRec_* face, int size) {
  SizeFace(face, size);
  const int max_extent = MaxGlyphExtent(size);
  SizeMeasure measure;
  for (int c = 0; c < kFontGlyphCount; ++c) {
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && FT_Outline_Check(&slot->outline) != 0) continue;
    measure.upright_ok[c] = BoxOfLoadedGlyph(slot, max_extent, &measure.upright[c]);
    Shear(slot);
    measure.sheared_ok[c] = BoxOfLoadedGlyph(slot, max_extent, &measure.sheared[c]);
  }
  for (int c = 0; c < kFontGlyphCount; ++c) {
    if (!measure.upright_ok[c]) measure.upright[c] = GlyphMetrics();
    if (!measure.sheared_ok[c]) measure.sheared[c] = GlyphMetrics();
  }
  return measure;
}

GlyphSetMetrics StyleMetrics(const SizeMeasure& measure, int flags) {
  GlyphSetMetrics set;
  const bool italic = flags & kFontItalic;
  std::copy_n(italic ? measure.sheared : measure.upright, kFontGlyphCount, set.glyphs);
  set.has_bitmap = italic ? measure.sheared_ok : measure.upright_ok;
  if (flags & kFontBold) {
    set.bold_columns = BoldColumns(set.glyphs, set.has_bitmap);
    for (int c = 0; c < kFontGlyphCount; ++c) {
      if (!set.has_bitmap[c]) continue;
      set.glyphs[c].x2 += set.bold_columns;
      set.glyphs[c].advance += set.bold_columns;
    }
  }
  for (int c = 0; c < kFontGlyphCount; ++c) {
    if (!set.has_bitmap[c]) continue;
    set.ascent = std::max(set.ascent, -set.glyphs[c].y1);
    set.descent = std::max(set.descent, set.glyphs[c].y2);
  }
  set.underline_offset = set.descent / 3;
  const int thickness = set.descent / 2 - set.descent / 3;
  set.underline_thickness = thickness > 0 ? thickness : 1;
  return set;
}

namespace {

// Renders `code` into the face's slot; false when it does not load or render.
bool LoadAndRender(FT_Face face, int code, bool italic) {
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_DEFAULT) != 0) return false;
  if (italic) Shear(face->glyph);
  return FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}

RasterGlyph RasteriseGlyph(FT_Face face, int code, int flags, const GlyphSetMetrics& set) {
  RasterGlyph glyph;
  glyph.metrics = set.glyphs[code];
  if (!set.has_bitmap[code]) return glyph;
  GlyphMetrics& m = glyph.metrics;
  m.x2 -= set.bold_columns;  // the box before bold widens it
  const int w = m.BoxWidth(), h = m.BoxHeight();
  glyph.pixels.assign(size_t(w) * h, 0);
  if (LoadAndRender(face, code, flags & kFontItalic)) {
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The rendered bitmap covers the measured box exactly; copy only where both overlap all the
    // same, so that no other FreeType can make this write outside the box.
    const int dx = slot->bitmap_left - m.x1, dy = -slot->bitmap_top - m.y1;
    const int x_from = std::max(0, dx), x_to = std::min(w, dx + int(bitmap.width));
    for (int row = std::max(0, dy); row < std::min(h, dy + int(bitmap.rows)) && x_from < x_to;
         ++row) {
      const int source_row = row - dy;
      const unsigned char* source =
          bitmap.pitch >= 0
              ? bitmap.buffer + size_t(source_row) * bitmap.pitch
              : bitmap.buffer + size_t(int(bitmap.rows) - 1 - source_row) * -bitmap.pitch;
      std::memcpy(&glyph.pixels[size_t(row) * w + x_from], source + (x_from - dx), x_to - x_from);
    }
  }
  if (flags & kFontBold) WidenGlyph(&glyph, set.bold_columns);
  return glyph;
}

}  // namespace

std::vector<RasterGlyph> RasteriseGlyphs(FT_FaceRec_* face, int size, int flags,
                                         const GlyphSetMetrics& set, const GlyphSet& which) {
  std::vector<RasterGlyph> glyphs(kFontGlyphCount);
  if (which.none()) return glyphs;
  SizeFace(face, size);
  for (int c = 0; c < kFontGlyphCount; ++c)
    if (which[c]) glyphs[c] = RasteriseGlyph(face, c, flags, set);
  return glyphs;
}

void WidenGlyph(RasterGlyph* g, int e) {
  const int w = g->metrics.BoxWidth(), h = g->metrics.BoxHeight(), wide = w + e;
  std::vector<uint8_t> widened(size_t(wide) * h);
  // Column i is the sum of source columns i - e .. i, kept as a running sum so that large
  // bold sizes (e grows with the glyph height) cost one pass per row, not e passes.
  for (int y = 0; y < h; ++y) {
    // A glyph with rows but no columns has no pixels: data() + 0, never an element of them.
    const uint8_t* source = g->pixels.data() + size_t(y) * w;
    uint8_t* target = widened.data() + size_t(y) * wide;
    int sum = 0;
    for (int i = 0; i < wide; ++i) {
      if (i < w) sum += source[i];
      if (i - e - 1 >= 0) sum -= source[i - e - 1];
      target[i] = uint8_t(std::min(sum, 255));
    }
  }
  g->pixels.swap(widened);
  g->metrics.x2 += e;
}

bool PlanAtlas(const GlyphMetrics metrics[kFontGlyphCount], const GlyphSet& wanted,
               GlyphAtlas* plan) {
  int width = 64, height = 64;
  for (;;) {
    int x = 0, y = 0, row_height = 0;
    bool fits = true;
    for (int c = 0; c < kFontGlyphCount && fits; ++c) {
      if (!wanted[c]) continue;
      const int w = metrics[c].BoxWidth(), h = metrics[c].BoxHeight();
      if (x + w > width) x = 0, y += row_height, row_height = 0;
      if (y + h > height || x + w > width) {
        fits = false;
        break;
      }
      plan->glyphs[c] = metrics[c];
      plan->glyphs[c].atlas_x = x, plan->glyphs[c].atlas_y = y;
      x += w;
      row_height = std::max(row_height, h);
    }
    if (fits) {
      const int used = y + row_height;
      while (height > 1 && used <= height / 2) height /= 2;
      plan->width = width, plan->height = height;
      return true;
    }
    if (width >= kMaxAtlasSide) return false;
    width *= 2, height *= 2;
  }
}

bool PackGlyphs(const RasterGlyph glyphs[kFontGlyphCount], const GlyphSet& wanted,
                GlyphAtlas* atlas) {
  GlyphMetrics metrics[kFontGlyphCount];
  for (int c = 0; c < kFontGlyphCount; ++c) metrics[c] = glyphs[c].metrics;
  if (!PlanAtlas(metrics, wanted, atlas)) return false;
  atlas->image = std::make_unique<Image>(atlas->width, atlas->height, 8);
  for (int c = 0; c < kFontGlyphCount; ++c) {
    const GlyphMetrics& m = atlas->glyphs[c];
    const int w = m.BoxWidth(), h = m.BoxHeight();
    if (!wanted[c] || glyphs[c].pixels.size() != size_t(w) * h) continue;
    for (int row = 0; row < h && w > 0; ++row)
      std::memcpy(atlas->image->GetRow(m.atlas_y + row) + m.atlas_x,
                  glyphs[c].pixels.data() + size_t(row) * w, w);
  }
  return true;
}
