// Plon/render/FontAtlas: rasterises the 128 glyphs of codes 0..127 of a FreeType face at one size
// and style and packs them into one 8-bit alpha image with their metrics. CPU only; Font turns the
// atlas into a texture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Plon/image/Image.h"

struct FT_FaceRec_;

// Style flags of fonts and text.
constexpr int kFontBold = 1, kFontItalic = 2, kFontUnderline = 4;
constexpr int kFontGlyphCount = 128;

struct GlyphMetrics {
  int atlas_x = 0, atlas_y = 0;
  // Inclusive pixel box relative to the pen on the baseline, y down.
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int advance = 0;
  int BoxWidth() const { return x2 - x1 + 1; }
  int BoxHeight() const { return y2 - y1 + 1; }
};

struct GlyphAtlas {
  std::unique_ptr<Image> image;  // 8 bpp alpha
  int width = 0, height = 0;
  GlyphMetrics glyphs[kFontGlyphCount];
  int ascent = 0, descent = 0;
  int underline_offset = 0, underline_thickness = 1;
};

// Sizes the face to `size` (1.25 x size pixels per em) and builds the atlas; bold widens every
// glyph, italic shears the outlines. Glyphs FreeType cannot load or render are empty.
GlyphAtlas BuildGlyphAtlas(FT_FaceRec_* face, int size, int flags);

// One rasterised glyph before packing.
struct RasterGlyph {
  bool has_bitmap = false;
  GlyphMetrics metrics;
  std::vector<uint8_t> pixels;  // BoxHeight rows of BoxWidth bytes
};

// Bold: widens every glyph with a bitmap by e columns, e = tallest box / 30 + 1; each output
// column sums the source columns i - e .. i (limited to 255).
void WidenForBold(RasterGlyph glyphs[kFontGlyphCount]);
// Packs the glyphs into rows of an atlas that starts at 64 x 64, doubles until they fit, then
// has its height halved while at most half of it is used; records each glyph's atlas position.
GlyphAtlas PackGlyphs(RasterGlyph glyphs[kFontGlyphCount]);
