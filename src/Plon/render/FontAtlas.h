// Plon/render/FontAtlas: the glyphs of codes 0..127 of a FreeType face at one size and style. Their
// metrics come from the outlines alone, exactly as rasterising would give them, so that text can
// be measured without drawing a pixel; the pixels are rasterised per glyph and packed into one
// 8-bit alpha image. CPU only; Font turns the atlas into a texture.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "Plon/image/Image.h"

struct FT_FaceRec_;

// Style flags of fonts and text.
constexpr int kFontBold = 1, kFontItalic = 2, kFontUnderline = 4;
constexpr int kFontGlyphCount = 128;
// An atlas never grows beyond this on a side (16 MB of alpha), which every GL driver of the last
// fifteen years accepts as a texture; a glyph larger than that has no pixels.
constexpr int kMaxAtlasSide = 4096;

using GlyphSet = std::bitset<kFontGlyphCount>;

struct GlyphMetrics {
  int atlas_x = 0, atlas_y = 0;
  // Inclusive pixel box relative to the pen on the baseline, y down.
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int advance = 0;
  int BoxWidth() const { return x2 - x1 + 1; }
  int BoxHeight() const { return y2 - y1 + 1; }
};

// What a size and style of a face measures, for all 128 codes.
struct GlyphSetMetrics {
  GlyphMetrics glyphs[kFontGlyphCount];  // atlas positions 0
  GlyphSet has_bitmap;                   // glyphs that load and render; the others measure 0
  int bold_columns = 0;                  // columns bold adds to every glyph with a bitmap
  int ascent = 0, descent = 0;
  int underline_offset = 0, underline_thickness = 1;
};

// The boxes and advances of the 128 glyphs at one size (1.25 x size pixels per em), upright and
// sheared for italic, as rendering them would give; one load of each glyph serves both.
struct SizeMeasure {
  GlyphMetrics upright[kFontGlyphCount], sheared[kFontGlyphCount];
  GlyphSet upright_ok, sheared_ok;  // glyphs that load and render; the others measure 0
};
SizeMeasure MeasureSize(FT_FaceRec_* face, int size);
// What a style measures at that size: the sheared boxes for italic, bold's widening of every
// glyph, the ascent, descent and underline.
GlyphSetMetrics StyleMetrics(const SizeMeasure& measure, int flags);

// One glyph's pixels, BoxHeight rows of BoxWidth bytes, before packing.
struct RasterGlyph {
  GlyphMetrics metrics;
  std::vector<uint8_t> pixels;
};

// Rasterises the glyphs of `which`, each into the box `set` (StyleMetrics at `size` and `flags`)
// gives it, bold widened; pixels FreeType does not draw are 0. The other entries stay empty.
std::vector<RasterGlyph> RasteriseGlyphs(FT_FaceRec_* face, int size, int flags,
                                         const GlyphSetMetrics& set, const GlyphSet& which);

// Bold: the columns every glyph gains, tallest box (of those with bitmaps) / 30 + 1.
int BoldColumns(const GlyphMetrics metrics[kFontGlyphCount], const GlyphSet& has_bitmap);
// Widens a glyph by `columns`: output column i sums source columns i - columns .. i, limited to
// 255.
void WidenGlyph(RasterGlyph* glyph, int columns);

struct GlyphAtlas {
  std::unique_ptr<Image> image;  // 8 bpp alpha; null in a plan
  int width = 0, height = 0;
  GlyphMetrics glyphs[kFontGlyphCount];  // the glyphs with their atlas positions
};

// Plans an atlas for the glyphs of `wanted` (the others take no room): rows walked in code order
// in an atlas that starts at 64 x 64 and doubles until they fit, then has its height halved while
// at most half of it is used. False when they do not fit within kMaxAtlasSide.
bool PlanAtlas(const GlyphMetrics metrics[kFontGlyphCount], const GlyphSet& wanted,
               GlyphAtlas* plan);
// Plans the atlas and copies the glyphs' pixels in. False when they do not fit.
bool PackGlyphs(const RasterGlyph glyphs[kFontGlyphCount], const GlyphSet& wanted,
                GlyphAtlas* atlas);
