// Plon/render/FontAtlas: glyph rasterising with FreeType, bold widening and atlas packing.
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

// Rasterises one code; false when the glyph does not load or render, or is absurdly large.
bool RasteriseGlyph(FT_Face face, int code, bool italic, int max_extent, RasterGlyph* out) {
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (italic && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Matrix shear = {0x10000, 19660, 0, 0x10000};  // xx, xy, yx, yy: about 0.3
    FT_Outline_Transform(&slot->outline, &shear);
  }
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    if ((box.xMax - box.xMin) / 64 > max_extent || (box.yMax - box.yMin) / 64 > max_extent)
      return false;
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (int(bitmap.width) > max_extent || int(bitmap.rows) > max_extent) return false;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0 && bitmap.width > 0) return false;
  GlyphMetrics& m = out->metrics;
  m.x1 = slot->bitmap_left;
  m.y1 = -slot->bitmap_top;
  m.x2 = slot->bitmap_left + int(bitmap.width) - 1;
  m.y2 = int(bitmap.rows) - slot->bitmap_top - 1;
  m.advance = int(slot->advance.x / 64);
  out->pixels.resize(size_t(bitmap.width) * bitmap.rows);
  for (unsigned row = 0; row < bitmap.rows && bitmap.width > 0; ++row) {
    const unsigned char* source = bitmap.pitch >= 0
                                      ? bitmap.buffer + row * bitmap.pitch
                                      : bitmap.buffer + (bitmap.rows - 1 - row) * -bitmap.pitch;
    std::memcpy(&out->pixels[size_t(row) * bitmap.width], source, bitmap.width);
  }
  out->has_bitmap = true;
  return true;
}

}  // namespace

void WidenForBold(RasterGlyph glyphs[kFontGlyphCount]) {
  int e = 0;
  for (int c = 0; c < kFontGlyphCount; ++c)
    if (glyphs[c].has_bitmap)
      e = std::max(e, (glyphs[c].metrics.y2 - glyphs[c].metrics.y1) / 30 + 1);
  for (int c = 0; c < kFontGlyphCount; ++c) {
    RasterGlyph& g = glyphs[c];
    if (!g.has_bitmap) continue;
    const int w = g.metrics.BoxWidth(), h = g.metrics.BoxHeight(), wide = w + e;
    std::vector<uint8_t> widened(size_t(wide) * h);
    // Column i is the sum of source columns i - e .. i, kept as a running sum so that large
    // bold sizes (e grows with the glyph height) cost one pass per row, not e passes.
    for (int y = 0; y < h; ++y) {
      // A glyph with rows but no columns has no pixels: data() + 0, never an element of them.
      const uint8_t* source = g.pixels.data() + size_t(y) * w;
      uint8_t* target = widened.data() + size_t(y) * wide;
      int sum = 0;
      for (int i = 0; i < wide; ++i) {
        if (i < w) sum += source[i];
        if (i - e - 1 >= 0) sum -= source[i - e - 1];
        target[i] = uint8_t(std::min(sum, 255));
      }
    }
    g.pixels.swap(widened);
    g.metrics.x2 += e;
    g.metrics.advance += e;
  }
}

GlyphAtlas PackGlyphs(RasterGlyph glyphs[kFontGlyphCount]) {
  GlyphAtlas atlas;
  int width = 64, height = 64;
  for (int pass = 0; pass < 2; ++pass) {
    int x = 0, y = 0, row_height = 0;
    bool fits = true;
    for (int c = 0; c < kFontGlyphCount && fits; ++c) {
      const GlyphMetrics& m = glyphs[c].metrics;
      const int w = m.BoxWidth(), h = m.BoxHeight();
      if (x + w > width) x = 0, y += row_height, row_height = 0;
      if (y + h > height || x + w > width) {
        ASSERT(pass == 0);
        width *= 2, height *= 2;
        fits = false;
        break;
      }
      if (pass == 1) {
        atlas.glyphs[c] = m;
        atlas.glyphs[c].atlas_x = x, atlas.glyphs[c].atlas_y = y;
        for (int row = 0; row < h && w > 0 && glyphs[c].has_bitmap; ++row)
          std::memcpy(atlas.image->GetRow(y + row) + x, glyphs[c].pixels.data() + size_t(row) * w,
                      w);
      }
      x += w;
      row_height = std::max(row_height, h);
    }
    if (!fits) {
      pass = -1;  // start pass 0 again with the doubled atlas
      continue;
    }
    if (pass == 0) {
      const int used = y + row_height;
      while (height > 1 && used <= height / 2) height /= 2;
      atlas.image = std::make_unique<Image>(width, height, 8);
    }
  }
  atlas.width = width, atlas.height = height;
  return atlas;
}

GlyphAtlas BuildGlyphAtlas(FT_FaceRec_* face, int size, int flags) {
  FT_Set_Char_Size(face, 0, size * 80, 0, 0);
  const int max_extent = kMaxGlyphEms * std::max(1, size * 5 / 4) + 16;
  std::vector<RasterGlyph> glyphs(kFontGlyphCount);
  for (int c = 0; c < kFontGlyphCount; ++c) {
    if (!RasteriseGlyph(face, c, flags & kFontItalic, max_extent, &glyphs[c]))
      glyphs[c] = RasterGlyph();
  }
  if (flags & kFontBold) WidenForBold(glyphs.data());
  GlyphAtlas atlas = PackGlyphs(glyphs.data());
  for (int c = 0; c < kFontGlyphCount; ++c) {
    if (!glyphs[c].has_bitmap) continue;
    atlas.ascent = std::max(atlas.ascent, -glyphs[c].metrics.y1);
    atlas.descent = std::max(atlas.descent, glyphs[c].metrics.y2);
  }
  atlas.underline_offset = atlas.descent / 3;
  const int thickness = atlas.descent / 2 - atlas.descent / 3;
  atlas.underline_thickness = thickness > 0 ? thickness : 1;
  return atlas;
}
